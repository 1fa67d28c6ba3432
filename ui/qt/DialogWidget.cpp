/*
 * Shows a Dialog model with Qt widgets and turns the user's input into calls on that model.
 * build() makes one widget for each control, records the pairs in bindings_, copies the model's
 * state with sync() and then connects the signals. Later changes arrive through controlChanged()
 * and windowChanged(), while input leaves through the model's user... methods, and the model
 * decides what comes of it. syncing_ counts updates in progress, so that signals they raise are
 * not mistaken for input. After detach() the event handlers and control signals no longer reach
 * the model.
 */
#include "ui/qt/DialogWidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>

#include "platform/resources/StyleFlags.h"
#include "ui/model/TextRules.h"
#include "ui/qt/DialogFont.h"
#include "ui/qt/Menus.h"
#include "ui/qt/RadioAccessible.h"
#include "ui/qt/Surface.h"

namespace ui::qt {
namespace {

using platform::ControlKind;

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string utf8(const QString& text) { return text.toStdString(); }

// Check boxes and radio buttons whose check the model decides, not the click.
template <typename Base>
class ModelChecked : public Base {
public:
    using Base::Base;

protected:
    // Qt calls this on a click to flip the check. Doing nothing leaves the state as it was until
    // the model answers with Change::Check.
    void nextCheckState() override {}
};

// The name of a picture button without a caption: the label before it ("&Folder name:"
// gives "Folder name..."), as a browse button beside an edit field is read.
QString pictureButtonName(const QString& label) {
    QString name = QString(label).remove('&').trimmed();
    if (name.endsWith(':')) name.chop(1);
    // A label of nothing but an ampersand and a colon leaves an empty name, which gets no dots.
    return name.isEmpty() ? name : name + "...";
}

// Owner-drawn list lines: indented by the item's indent.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The item data that holds the indent in pixels; syncItems() fills it.
    static constexpr int indentRole = Qt::UserRole + 1;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The option is const, so a copy is shifted. Moving just the left edge keeps the line from
        // running past the right one.
        QStyleOptionViewItem shifted(option);
        shifted.rect.adjust(index.data(indentRole).toInt(), 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
};

// Byte offset in `text` of the character boundary `count` UTF-16 units in.
std::size_t bytesOf(const QString& text, qsizetype count) { return utf8(text.left(count)).size(); }
qsizetype unitsOf(const std::string& text, std::size_t bytes) {
    return qs(std::string_view(text).substr(0, std::min(bytes, text.size()))).size();
}

}  // namespace

DialogWidget::DialogWidget(Dialog& model, const Images& images, QWidget* parent)
    : DialogWidget(model, images, parent, false) {}

// An embedded widget is a page on a property sheet's tab: it gets no window flags of its own, and
// the tab decides whether it shows.
DialogWidget::DialogWidget(Dialog& model, const Images& images, QWidget* parent, bool embedded)
    : QDialog(parent), model_(model), images_(images), client_(new QWidget(this)), embedded_(embedded) {
    setWindowTitle(qs(model.caption()));
    const platform::DialogTemplate& t = model.resource();
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (t.hasStyle(platform::WS_MINIMIZEBOX)) flags |= Qt::WindowMinimizeButtonHint;
    // A pop-up without a caption is a notice without a title bar.
    if (!t.hasStyle(platform::WS_CAPTION)) flags = Qt::Dialog | Qt::FramelessWindowHint;
    setWindowFlags(embedded ? Qt::Widget : flags);
    // Must come before build(), which converts the template's units with this font.
    client_->setFont(dialogFont(t));
    build();
    // Registered last, when the bindings exist that a notification from the model looks up.
    model_.setView(this);
}

DialogWidget::~DialogWidget() {
    // detach() has already cleared the view, so the model is not touched a second time.
    if (!detached_) model_.setView(nullptr);
}

void DialogWidget::detach() {
    if (detached_) return;
    // Pages on tabs have models of their own and are detached first. The search also finds deeper
    // descendants; a repeated call returns at once.
    for (DialogWidget* page : findChildren<DialogWidget*>()) page->detach();
    model_.setView(nullptr);
    detached_ = true;
    for (const Binding& b : bindings_) {
        b.widget->removeEventFilter(this);
        QObject::disconnect(b.widget, nullptr, this, nullptr);
        // The line edit inside an editable combo box has its own filter and connections, which the
        // two calls above do not remove.
        if (auto* combo = qobject_cast<QComboBox*>(b.widget); combo && combo->lineEdit()) {
            combo->lineEdit()->removeEventFilter(this);
            QObject::disconnect(combo->lineEdit(), nullptr, this, nullptr);
        }
    }
    if (tabs_) QObject::disconnect(tabs_, nullptr, this, nullptr);
    hide();
}

QWidget* DialogWidget::widgetFor(int id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : bindings_[it->second].widget;
}

// The order of the steps matters. Names and buddies look at neighbouring controls, so the widgets
// must exist first. State is copied before the signals are connected, so that initial values do
// not come back as input. The sheet then moves buttons made here, and fitWindow() needs the final
// client size and the menu bar.
void DialogWidget::build() {
    const BaseUnits base = baseUnits(client_->font());
    const platform::DialogTemplate& t = model_.resource();
    const PixelRect size = toPixels(base, 0, 0, t.cx, t.cy);
    client_->setFixedSize(size.width, size.height);
    for (const auto& control : model_.controls()) {
        QWidget* widget = create(*control);
        const ControlTemplate& c = control->resource();
        // A drop-down's template height includes its open list; the closed box is one line.
        const PixelRect r = toPixels(base, c.x, c.y, c.cx, c.cy);
        const bool dropDown = control->kind() == ControlKind::DropDownList || control->kind() == ControlKind::DropDownCombo;
        widget->setGeometry(r.x, r.y, r.width, dropDown ? unitsToPixelsY(base, 12) + 2 : r.height);
        widget->installEventFilter(this);
        bindings_.push_back(Binding{control.get(), widget});
        // Stores an index, which stays valid while the vector grows. Controls without an id have
        // no entry, and of two with the same id the later one is found.
        if (control->id() != platform::unnamedControl) byId_[control->id()] = bindings_.size() - 1;
    }
    // Frames stay behind what they frame; a label's mnemonic moves to the control after it.
    // A field without a caption is named after the caption before it (its label, or the
    // radio button or frame it belongs to), so that a screen reader can tell what it holds.
    const Binding* lastLabel = nullptr;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        if (bindings_[i].control->kind() == ControlKind::GroupBox) bindings_[i].widget->lower();
        // A buddy receives the focus when the label's mnemonic is pressed. Pictures are QLabels
        // too and are treated alike; a label in last place has no control to lead to.
        if (auto* label = qobject_cast<QLabel*>(bindings_[i].widget); label && i + 1 < bindings_.size())
            label->setBuddy(bindings_[i + 1].widget);
        const Control& field = *bindings_[i].control;
        // Kept until the next label, so two picture buttons in a row get the same name. The
        // pointer holds because bindings_ no longer grows.
        if (field.kind() == ControlKind::StaticText) lastLabel = &bindings_[i];
        const bool pictureButton = qobject_cast<QPushButton*>(bindings_[i].widget) && field.text().empty() &&
                                   field.image().kind != platform::ImageKind::None;
        if (pictureButton && lastLabel) {
            const QString name = pictureButtonName(qs(lastLabel->control->text()));
            bindings_[i].widget->setAccessibleName(name);
            bindings_[i].widget->setToolTip(name);
            continue;
        }
        if (!(field.isEditLike() || field.isList()) || !field.resource().caption.empty()) continue;
        // Walks back from the nearest control to the first; the decrement inside the test keeps
        // the unsigned index from wrapping when i is 0. With "&Name:" followed by two empty edits,
        // the second edit passes over the first and is named "Name:" as well.
        for (std::size_t j = i; j-- > 0;) {
            const Control& before = *bindings_[j].control;
            if (before.resource().caption.empty() || before.resource().imageKind != platform::ImageKind::None) continue;
            bindings_[i].widget->setAccessibleName(qs(before.resource().caption).remove(QLatin1Char('&')));
            break;
        }
    }
    for (const Binding& b : bindings_) {
        // Text comes before Image, which clears a button's caption again when there is a picture.
        // Selection is not listed because Items restores it along with the lines.
        for (Change change : {Change::Text, Change::Check, Change::Enabled, Change::Visible, Change::Items,
                              Change::Image, Change::ReadOnly, Change::Progress})
            sync(b, change);
        connectInput(b);
    }
    if (auto* sheet = dynamic_cast<PropertySheet*>(&model_)) buildSheet(*sheet);
    syncMenuBar();
    fitWindow();
}

// The pages on tabs, as large as the largest page, and the sheet's buttons in a row below
// them at the right, with the margins of the templates' dialogs.
void DialogWidget::buildSheet(PropertySheet& sheet) {
    tabs_ = new QTabWidget(client_);
    for (int i = 0; i < sheet.pageCount(); ++i)
        tabs_->addTab(new DialogWidget(sheet.page(i), images_, nullptr, true), qs(sheet.page(i).caption()));
    const BaseUnits base = baseUnits(client_->font());
    const int marginX = unitsToPixelsX(base, 7), marginY = unitsToPixelsY(base, 7);
    const int buttonWidth = unitsToPixelsX(base, 50), buttonHeight = unitsToPixelsY(base, 14);
    // Asked for after the pages are added, since they determine the size hint.
    tabs_->setGeometry(marginX, marginY, tabs_->sizeHint().width(), tabs_->sizeHint().height());
    int right = marginX + tabs_->width();
    // QRect's bottom() is the last row inside the rectangle, hence the + 1.
    const int y = tabs_->geometry().bottom() + 1 + marginY;
    // Laid out from the right edge of the tabs leftwards, which reads OK, Cancel, Apply from the
    // left. A button the sheet lacks still leaves its gap.
    for (int id : {ID_APPLY_NOW, IDCANCEL, IDOK}) {
        right -= buttonWidth;
        if (QWidget* button = widgetFor(id)) button->setGeometry(right, y, buttonWidth, buttonHeight);
        right -= unitsToPixelsX(base, 4);
    }
    client_->setFixedSize(marginX + tabs_->width() + marginX, y + buttonHeight + marginY);
    // Runs before the connection below, so that choosing the first tab does not count as the
    // user's pick.
    showActivePage();
    // A tab the user picks is the model's to allow; a page may refuse to be left.
    connect(tabs_, &QTabWidget::currentChanged, this, [this, &sheet](int index) {
        // When the model refuses, Qt has already switched tabs, so the active page is put back.
        // That raises this signal again, with syncing_ set, and it is ignored.
        if (!syncing_ && !sheet.userSelectPage(index)) showActivePage();
    });
}

void DialogWidget::showActivePage() {
    auto* sheet = dynamic_cast<PropertySheet*>(&model_);
    // Covers a dialog that is no sheet, and a sheet without an active page.
    if (!tabs_ || !sheet || sheet->activeIndex() < 0) return;
    ++syncing_;
    tabs_->setCurrentIndex(sheet->activeIndex());
    --syncing_;
}

// The template's size is the client area's; a menu bar goes above it.
void DialogWidget::fitWindow() {
    const int top = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (menuBar_) menuBar_->setGeometry(0, 0, client_->width(), top);
    client_->move(0, top);
    // Set anew each time, because the menu bar can appear or change its height after the window
    // was built.
    setFixedSize(client_->width(), client_->height() + top);
}

// Each popup of the bar is filled from the model when it opens, so that it shows the entries'
// enabled and checked state of that moment, as the original menus do.
void DialogWidget::syncMenuBar() {
    const Menu* menu = model_.menuBar();
    if (!menu) return;
    if (!menuBar_) menuBar_ = new QMenuBar(this);
    // Clearing the bar removes the entries but not the popup menus it owns. They are deleted
    // later, not at once, because the rebuild may be started by a command of the very popup that
    // is still delivering its signal.
    for (QAction* action : menuBar_->actions())
        if (QMenu* popup = action->menu()) popup->deleteLater();
    menuBar_->clear();
    const auto chosen = [this](unsigned command) { model_.userMenuCommand(command); };
    for (std::size_t i = 0; i < menu->entries().size(); ++i) {
        const MenuEntry& entry = menu->entries()[i];
        if (entry.kind == platform::MenuItemKind::Popup) {
            QMenu* popup = menuBar_->addMenu(qs(entry.text));
            connect(popup, &QMenu::aboutToShow, this, [this, popup, i, chosen] {
                // Looks the entry up again by its position, since the model may have replaced its
                // menu since the bar was built. The bounds check covers a menu that has become
                // shorter.
                if (const Menu* now = model_.menuBar(); now && i < now->entries().size())
                    fillMenu(*popup, now->entries()[i].items, chosen);
            });
            fillMenu(*popup, entry.items, chosen);
        } else if (entry.kind == platform::MenuItemKind::Command) {
            QAction* action = menuBar_->addAction(qs(entry.text));
            // Read here and not when a popup opens, so a command placed directly on the bar
            // follows the model at the next WindowChange::Menu.
            action->setEnabled(entry.enabled);
            const unsigned command = entry.command;
            connect(action, &QAction::triggered, this, [chosen, command] { chosen(command); });
        }
    }
}

// Chooses the widget class and sets what stays fixed for the control's life; changing state is
// left to sync(). The client area is the parent and owns the widget.
QWidget* DialogWidget::create(Control& control) {
    const ControlTemplate& c = control.resource();
    switch (control.kind()) {
    case ControlKind::GroupBox: return new QGroupBox(client_);
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
        auto* button = new QPushButton(client_);
        // Otherwise QDialog would make a focused button the default one, while here the template
        // names the default.
        button->setAutoDefault(false);
        button->setDefault(control.kind() == ControlKind::DefaultPushButton);
        return button;
    }
    case ControlKind::CheckBox:
    case ControlKind::AutoCheckBox: return new ModelChecked<QCheckBox>(client_);
    case ControlKind::RadioButton:
    case ControlKind::AutoRadioButton: {
        auto* radio = new ModelChecked<QRadioButton>(client_);
        // The radio buttons share one parent, so Qt's own exclusion would uncheck buttons across
        // the template's groups. The model clears the others of a group instead.
        radio->setAutoExclusive(false);
        markModelRadio(*radio);
        return radio;
    }
    case ControlKind::Edit:
    case ControlKind::IpAddress: {
        auto* edit = new QLineEdit(client_);
        if (control.password()) edit->setEchoMode(QLineEdit::Password);
        if (c.hasStyle(platform::ES_CENTER)) edit->setAlignment(Qt::AlignCenter);
        return edit;
    }
    case ControlKind::DropDownList:
    case ControlKind::DropDownCombo: {
        auto* combo = new QComboBox(client_);
        combo->setEditable(control.kind() == ControlKind::DropDownCombo);
        // In an editable combo box this inner edit receives the focus and the keys, so it is
        // watched too; bindingOf() leads back from it to the combo.
        if (combo->isEditable()) combo->lineEdit()->installEventFilter(this);
        return combo;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(client_);
        list->setItemDelegate(new IndentDelegate(list));
        // Lets Qt measure one line for the whole list, which relies on the lines being equally
        // high.
        list->setUniformItemSizes(true);
        return list;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(client_);
        bar->setTextVisible(false);  // a plain bar, as the templates' progress controls are
        return bar;
    }
    case ControlKind::StaticText: {
        auto* label = new QLabel(client_);
        // The low two bits tell left, centre and right apart. SS_LEFTNOWORDWRAP (0xC) has neither
        // bit set and so is aligned left; its wrapping is decided below from the full type.
        const std::uint32_t align = c.style & 0x3;
        label->setAlignment((align == platform::SS_CENTER ? Qt::AlignHCenter : align == platform::SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                            Qt::AlignTop);
        label->setWordWrap((c.style & platform::SS_TYPEMASK) != platform::SS_LEFTNOWORDWRAP);
        return label;
    }
    case ControlKind::Picture: {
        auto* picture = new QLabel(client_);
        const std::uint32_t type = c.style & platform::SS_TYPEMASK;
        if (type == platform::SS_ETCHEDFRAME || type == platform::SS_BLACKFRAME || type == platform::SS_GRAYFRAME)
            picture->setFrameStyle(QFrame::Box | QFrame::Sunken);
        if (type == platform::SS_ETCHEDHORZ) picture->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        return picture;
    }
    case ControlKind::OwnerDrawn: return new Surface(model_, control.id(), images_, client_);
    case ControlKind::ListView: break;
    }
    // Kinds this renderer does not draw yet keep their place as an empty frame.
    auto* frame = new QFrame(client_);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    return frame;
}

// Handlers keep the control's id and ask the model for the control when they run. Signals that Qt
// also sends for changes by the program are checked against syncing_ or the model's text.
void DialogWidget::connectInput(const Binding& b) {
    Control& control = *b.control;
    const int id = control.id();
    if (auto* button = qobject_cast<QAbstractButton*>(b.widget)) {
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            if (!syncing_) model_.userClick(id);
        });
    } else if (auto* edit = qobject_cast<QLineEdit*>(b.widget)) {
        // Every change the model has not made is the user's, typed or set by an assistive technology.
        connect(edit, &QLineEdit::textChanged, this, [this, id](const QString& text) {
            // A text equal to the model's is the echo of sync(). The lookup in byId_ comes first,
            // so an edit without an id is left alone.
            if (byId_.count(id) && utf8(text) != model_.control(id).text()) userEdited(bindings_[byId_[id]], text);
        });
        connect(edit, &QLineEdit::selectionChanged, this, [this, edit, id] {
            if (syncing_) return;
            const Control& c = model_.control(id);
            const QString text = edit->text();
            // Without a selection Qt reports a start of -1, so the cursor position stands for an
            // empty range.
            const qsizetype start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            const qsizetype end = edit->hasSelectedText() ? start + edit->selectedText().size() : start;
            // Offsets mean something just while both sides hold the same text; during an edit Qt
            // can be ahead of the model.
            if (utf8(text) == c.text()) model_.control(id).setTextSelection(bytesOf(text, start), bytesOf(text, end));
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(b.widget)) {
        // Qt sends activated for the user's choices but not for setCurrentIndex().
        connect(combo, &QComboBox::activated, this, [this, id](int index) {
            if (!syncing_) model_.userSelectItem(id, index);
        });
        if (combo->isEditable())
            connect(combo->lineEdit(), &QLineEdit::textChanged, this, [this, id](const QString& text) {
                if (utf8(text) != model_.control(id).text()) userEdited(bindings_[byId_[id]], text);
            });
    } else if (auto* list = qobject_cast<QListWidget*>(b.widget)) {
        connect(list, &QListWidget::currentRowChanged, this, [this, id](int row) {
            // Row -1 means no current line, as after clear(), and is not a choice.
            if (!syncing_ && row >= 0) model_.userSelectItem(id, row);
        });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, id] {
            if (!syncing_) model_.userDoubleClick(id);
        });
    }
}

// Qt supplies the whole new text, but the model takes a replaced range. From "held" to "heXYld"
// the common start is 2 bytes and the common end 2, so the range {2, 2} is replaced with "XY".
void DialogWidget::userEdited(const Binding& b, const QString& text) {
    if (syncing_) return;
    const std::string now = utf8(text);
    const std::string& before = b.control->text();
    // The edit as one replaced range: the common start and end stay, the middle is new.
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < now.size() && before[prefix] == now[prefix]) ++prefix;
    // Different characters can share their first byte: changing C3 A9 to C3 A8 matches one byte,
    // and stepping back replaces the whole character.
    prefix = utf8BoundaryBefore(before, prefix);
    std::size_t suffix = 0;
    // Counts only bytes behind the common start, so the two never overlap. From "aa" to "aaa" the
    // start takes 2 bytes and leaves none for the end, which gives one "a" inserted at 2.
    while (suffix < before.size() - prefix && suffix < now.size() - prefix &&
           before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    while (suffix > 0 && utf8BoundaryBefore(before, before.size() - suffix) != before.size() - suffix) --suffix;
    // The variable before refers to the control's own text, so its old content must not be relied
    // on after this call.
    model_.userReplace(b.control->id(), TextRange{prefix, before.size() - suffix},
                       std::string_view(now).substr(prefix, now.size() - suffix - prefix));
    // The model may have refused or shortened the edit.
    sync(b, Change::Text);
    // Comes after the text, because setText() moves the cursor to the end.
    sync(b, Change::TextSelection);
}

void DialogWidget::syncItems(const Binding& b) {
    const Control& control = *b.control;
    if (auto* list = qobject_cast<QListWidget*>(b.widget)) {
        // The lines are rebuilt from scratch. Clearing changes the current row, which passes
        // unnoticed because sync() has raised syncing_.
        list->clear();
        for (const ListItem& item : control.items()) {
            auto* line = new QListWidgetItem(qs(item.display.empty() ? item.text : item.display), list);
            if (item.image.kind != platform::ImageKind::None) line->setIcon(QIcon(images_.pixmap(item.image)));
            line->setData(IndentDelegate::indentRole, item.indent);
        }
        list->setCurrentRow(control.selection());
    } else if (auto* combo = qobject_cast<QComboBox*>(b.widget)) {
        combo->clear();
        for (const ListItem& item : control.items()) {
            const QPixmap image = images_.pixmap(item.image);
            combo->addItem(image.isNull() ? QIcon() : QIcon(image), qs(item.display.empty() ? item.text : item.display));
        }
        combo->setCurrentIndex(control.selection());
        // Choosing an index puts that item's text into the edit field, so the model's own text is
        // written back last.
        if (combo->isEditable()) combo->setEditText(qs(control.text()));
    }
}

void DialogWidget::sync(const Binding& b, Change change) {
    // A counter and not a flag, since updates nest, as when a window change causes a control
    // change. The cases leave through break; a return would skip the decrement and shut out input
    // from then on.
    ++syncing_;
    const Control& control = *b.control;
    QWidget* w = b.widget;
    switch (change) {
    case Change::Text:
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Setting an equal text would still move the cursor to the end while the user types.
            if (utf8(edit->text()) != control.text()) edit->setText(qs(control.text()));
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->isEditable()) combo->setEditText(qs(control.text()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (control.image().kind == platform::ImageKind::None) button->setText(qs(control.text()));
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            group->setTitle(qs(control.text()));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (control.kind() == ControlKind::StaticText) label->setText(qs(control.text()));
        }
        break;
    case Change::TextSelection:
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            const TextRange r = control.textSelection();
            edit->setSelection(unitsOf(control.text(), r.start), unitsOf(control.text(), r.end) - unitsOf(control.text(), r.start));
            if (r.start == r.end) edit->setCursorPosition(unitsOf(control.text(), r.end));
        }
        break;
    case Change::Check:
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
            button->setChecked(control.checked());
        else if (button && control.isCheckable()) {
            // A button that Qt did not create as checkable is made so here, the first time its
            // control's check is copied.
            button->setCheckable(true);
            button->setChecked(control.checked());
        }
        break;
    case Change::Enabled: w->setEnabled(control.enabled()); break;
    case Change::Visible: w->setVisible(control.visible()); break;
    case Change::Items:
    case Change::Selection:
        if (change == Change::Items) syncItems(b);
        else if (auto* list = qobject_cast<QListWidget*>(w)) list->setCurrentRow(control.selection());
        else if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setCurrentIndex(control.selection());
        break;
    case Change::Image:
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const QPixmap p = images_.pixmap(control.image());
            button->setIcon(QIcon(p));
            // The picture's own size is used, as Qt would otherwise shrink a larger one to the
            // style's icon size.
            button->setIconSize(p.size());
            button->setText(p.isNull() ? qs(control.text()) : QString());
        } else if (auto* label = qobject_cast<QLabel*>(w); label && control.kind() == ControlKind::Picture) {
            label->setPixmap(images_.pixmap(control.image()));
        }
        break;
    case Change::ReadOnly:
        if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setReadOnly(control.readOnly());
        break;
    case Change::Progress:
        if (auto* bar = qobject_cast<QProgressBar*>(w)) {
            // The range goes first, because QProgressBar ignores a value outside its current
            // range.
            bar->setRange(control.progressMin(), control.progressMax());
            bar->setValue(control.progress());
        }
        break;
    case Change::Paint: w->update(); break;
    }
    --syncing_;
}

void DialogWidget::controlChanged(int id, Change change) {
    if (const auto it = byId_.find(id); it != byId_.end()) sync(bindings_[it->second], change);
}

void DialogWidget::windowChanged(WindowChange change) {
    // Showing, minimising and focusing raise Qt events at once; while the count is up, they are
    // not reported back to the model as the user's doing.
    ++syncing_;
    switch (change) {
    case WindowChange::Caption: setWindowTitle(qs(model_.caption())); break;
    case WindowChange::Visibility:
        if (!embedded_) setVisible(model_.visible());  // a page's tab shows it
        break;
    case WindowChange::Minimized: model_.minimized() ? showMinimized() : showNormal(); break;
    case WindowChange::Foreground:
        showNormal();
        raise();
        activateWindow();
        break;
    case WindowChange::Focus:
        // Skips a widget that already has the focus, and does nothing when the model's focus names
        // no widget.
        if (QWidget* w = widgetFor(model_.focus()); w && !w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
        break;
    case WindowChange::Icon: setWindowIcon(images_.icon(model_.icon())); break;
    case WindowChange::Menu:  // the system menu is built when it is opened
        syncMenuBar();
        fitWindow();
        break;
    case WindowChange::ActivePage: showActivePage(); break;
    case WindowChange::Ended:
        hide();
        // The count is lowered after this call, so the callback must not delete the widget
        // directly.
        if (ended_) ended_();
        break;
    }
    --syncing_;
}

const DialogWidget::Binding* DialogWidget::bindingOf(const QObject* widget) const {
    for (const Binding& b : bindings_)
        if (b.widget == widget || (qobject_cast<const QComboBox*>(b.widget) &&
                                   static_cast<const QComboBox*>(b.widget)->lineEdit() == widget))
            return &b;
    return nullptr;
}

bool DialogWidget::eventFilter(QObject* watched, QEvent* event) {
    if (detached_) return QDialog::eventFilter(watched, event);
    const Binding* b = bindingOf(watched);
    // Events caused by an update are not input, and a control without an id could not be named to
    // the model. Both go on to Qt unreported.
    if (!b || syncing_ || b->control->id() == platform::unnamedControl) return QDialog::eventFilter(watched, event);
    const int id = b->control->id();
    if (event->type() == QEvent::FocusIn) {
        model_.userFocus(id);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Stopped here, before the list acts on the key itself. From other widgets Enter arrives
        // in keyPressEvent() if they leave it unhandled.
        if (enter && b->control->isList()) {
            model_.userEnter();
            return true;
        }
        // Printable characters go to the model, and Qt's own search by typing is bypassed. Arrow
        // keys carry no text and still reach the list.
        if (b->control->kind() == ControlKind::ListBox && !key->text().isEmpty() && key->text()[0].isPrint()) {
            model_.userCharacter(id, utf8(key->text()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // Closing is a request: the window stays until the model ends and windowChanged() hides it.
    event->ignore();
    if (!detached_) model_.userClose();
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
    if (detached_) return;
    // Taken before QDialog sees the keys, since it would click the default button or reject the
    // dialog without asking the model.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        model_.userEnter();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        model_.userEscape();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog's version would hide the window at once; here the model decides whether the dialog ends.
void DialogWidget::reject() {
    if (!detached_) model_.userEscape();
}

void DialogWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (!detached_) offerSystemMenu(event->globalPos());
}

void DialogWidget::offerSystemMenu(const QPoint& where) {
    QMenu menu(this);
    fillMenu(menu, model_.systemMenu().entries(), [this](unsigned command) { model_.userSystemCommand(command); });
    // exec() returns when the menu closes, so the menu can live on the stack. An empty one is not
    // opened.
    if (!menu.isEmpty()) menu.exec(where);
}

void DialogWidget::changeEvent(QEvent* event) {
    // Reports just the changes made through the window system; those the model asked for run with
    // syncing_ raised.
    if (event->type() == QEvent::WindowStateChange && !syncing_ && !detached_) model_.userMinimize(isMinimized());
    QDialog::changeEvent(event);
}

}  // namespace ui::qt
