/*
 * Gives marked buttons an accessibility interface with the radio button role, whatever Qt would
 * report for them. reportAsRadioButton() sets a property on the button and installs a factory on
 * first use; when Qt asks for an interface, the factory looks for that property and leaves
 * unmarked objects to Qt.
 */
#include "ui/qt/Accessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QVariant>

namespace ui::qt {
namespace {

constexpr const char* kRadioProperty = "pinovaRadioButton";

class RadioButtonAccessible : public QAccessibleWidget {
public:
    explicit RadioButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        // A name set explicitly on the widget wins over the caption.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return withoutMnemonic(button()->text());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // A disabled button offers no press, and doAction() checks the same condition again.
        if (widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        // click() emits the usual clicked signal, so a press from an assistive technology takes
        // the same path as the mouse.
        if (action == pressAction() && widget()->isEnabled()) button()->click();
        else QAccessibleWidget::doAction(action);
    }

private:
    // The constructor accepts nothing but a QAbstractButton, so the cast holds.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* radioFactory(const QString&, QObject* object) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (button && button->property(kRadioProperty).toBool()) return new RadioButtonAccessible(button);
    // Null lets Qt go on to its other factories and its own interfaces.
    return nullptr;
}

}  // namespace

void reportAsRadioButton(QAbstractButton* button) {
    // The static initialiser runs once, so the factory is installed a single time however many
    // buttons are marked.
    static const bool installed = [] {
        QAccessible::installFactory(radioFactory);
        return true;
    }();
    (void)installed;
    button->setProperty(kRadioProperty, true);
}

QString withoutMnemonic(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skips one ampersand and copies what follows: "&Open" gives "Open" and "A && B" gives "A
        // & B". A lone ampersand at the end is kept, since nothing follows it.
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

}  // namespace ui::qt
