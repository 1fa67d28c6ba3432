/*
 * Gives marked buttons an accessibility interface with the radio button role. markModelRadio
 * installs the factory and sets a property on the button; the factory answers for buttons with
 * that property and returns nullptr for other objects, which leaves them to Qt's remaining
 * factories.
 */
#include "ui/qt/RadioAccessible.h"

#include <QAccessibleWidget>

namespace ui::qt {
namespace {

constexpr const char* kModelRadio = "pinovaModelRadio";

class RadioAccessible final : public QAccessibleWidget {
public:
    explicit RadioAccessible(QAbstractButton* radio) : QAccessibleWidget(radio, QAccessible::RadioButton) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return QString(button()->text()).remove(QLatin1Char('&'));
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {toggleAction(), pressAction()}; }
    void doAction(const QString& action) override {
        // Both actions go through click(), so the button's signals fire as they do for a mouse
        // click.
        if (action == toggleAction() || action == pressAction()) button()->click();
        else QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* radioFactory(const QString&, QObject* object) {
    auto* radio = qobject_cast<QAbstractButton*>(object);
    return radio && radio->property(kModelRadio).toBool() ? new RadioAccessible(radio) : nullptr;
}

}  // namespace

void markModelRadio(QAbstractButton& radio) {
    // A static's initialiser runs once, so marking many buttons still installs one factory.
    static const bool installed = [] {
        QAccessible::installFactory(radioFactory);
        return true;
    }();
    (void)installed;
    radio.setProperty(kModelRadio, true);
}

}  // namespace ui::qt
