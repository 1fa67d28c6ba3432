/*
 * Puts dialog models, message boxes, file choosers, popup menus and tray icons on screen with Qt.
 * Each dialog window is kept in windows_ under its model's address, from open() until the modal
 * loop returns or destroyed() is called; modal calls take the active window as their parent.
 * Message boxes are listed while they run so that closeOpen() can end them. Tray icons are kept by
 * id, and what the user does with them is queued to the callback given to add(), menu commands
 * included.
 */
#include "ui/qt/QtDesktop.h"

#include <cstdlib>

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>

#include "ui/model/Dialog.h"
#include "ui/model/FileFilter.h"
#include "ui/model/Ids.h"
#include "ui/qt/DialogWidget.h"
#include "ui/qt/Menus.h"

namespace ui::qt {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    // The flags above carry no order, so a request's default button index is looked up here.
    std::vector<QMessageBox::StandardButton> order;
};

ButtonSet buttonsOf(MessageButtons buttons) {
    using B = QMessageBox;
    switch (buttons) {
    case MessageButtons::Ok: return {B::Ok, {B::Ok}};
    case MessageButtons::OkCancel: return {B::Ok | B::Cancel, {B::Ok, B::Cancel}};
    case MessageButtons::YesNo: return {B::Yes | B::No, {B::Yes, B::No}};
    case MessageButtons::YesNoCancel: return {B::Yes | B::No | B::Cancel, {B::Yes, B::No, B::Cancel}};
    case MessageButtons::RetryCancel: return {B::Retry | B::Cancel, {B::Retry, B::Cancel}};
    case MessageButtons::AbortRetryIgnore: return {B::Abort | B::Retry | B::Ignore, {B::Abort, B::Retry, B::Ignore}};
    }
    return {B::Ok, {B::Ok}};
}

// Cancel shares the default branch with every value not listed, so a box ended without one of the
// listed buttons counts as cancelled.
int answerOf(int button) {
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Ignore: return IDIGNORE;
    default: return IDCANCEL;
    }
}

QMessageBox::Icon iconOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Delivers a tray event from the event loop, unless its icon has gone by then.
void later(QSystemTrayIcon* tray, const std::function<void(TrayEvent)>& deliver, TrayEvent event) {
    // The icon is the call's context object, so Qt drops the queued call when the icon is
    // destroyed. The lambda holds its own copy of the callback.
    QMetaObject::invokeMethod(tray, [deliver, event] { deliver(event); }, Qt::QueuedConnection);
}

// Qt's file dialogs return an empty path when the user cancels, which becomes nullopt here.
std::optional<std::string> chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace

// Builds Qt's filter syntax: a description "Text" with patterns *.txt and *.log becomes "Text
// (*.txt *.log)", and several filters are joined by ";;".
QString qtFileFilter(std::string_view filter) {
    QStringList parts;
    for (const FileFilter& f : parseFileFilter(filter)) {
        QStringList patterns;
        // In Qt "*.*" matches only names that contain a dot, so it is replaced by "*" to show all
        // files.
        for (const std::string& p : f.patterns) patterns << (p == "*.*" ? QStringLiteral("*") : qs(p));
        parts << qs(f.description) + " (" + patterns.join(' ') + ")";
    }
    return parts.join(";;");
}

QtDesktop::QtDesktop(const platform::Resources* resources, platform::Reactor& reactor)
    : images_(resources), timers_(reactor), pump_(reactor), desktop_{*this, *this, *this, *this, timers_} {
    // Otherwise Qt would leave the event loop when the last window closes, even with a tray icon
    // still in use.
    QApplication::setQuitOnLastWindowClosed(false);
}

QtDesktop::~QtDesktop() = default;

DialogWidget* QtDesktop::widgetOf(const Dialog& dialog) const {
    const auto it = windows_.find(&dialog);
    return it == windows_.end() ? nullptr : it->second.get();
}

// A modal window comes first, so that a new dialog is parented to the window that is blocking the
// others. The result can be null.
QWidget* QtDesktop::activeWindow() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

DialogWidget* QtDesktop::open(Dialog& dialog, QWidget* parent, Qt::WindowModality modality) {
    auto widget = std::make_unique<DialogWidget>(dialog, images_, parent);
    DialogWidget* w = widget.get();
    w->setWindowModality(modality);  // takes effect only when set before the window shows
    windows_[&dialog] = std::move(widget);
    // The window is already in windows_ here, so widgetOf() finds it for code that runs during
    // initialization.
    dialog.initialize();
    if (dialog.visible()) w->show();
    return w;
}

int QtDesktop::runModal(Dialog& dialog) {
    QEventLoop loop;
    DialogWidget* w = open(dialog, activeWindow(), Qt::ApplicationModal);
    w->setEndedHandler([&loop] { loop.quit(); });
    // A dialog can end during initialize(), before the handler is set. Nothing would then quit the
    // loop, so it must not be entered.
    if (!dialog.ended()) loop.exec();
    // The window's handler refers to the local loop, so the window goes before this function
    // returns. The result is read from the model, which outlives it.
    windows_.erase(&dialog);
    return dialog.result();
}

void QtDesktop::showModeless(Dialog& dialog) { open(dialog, nullptr, Qt::NonModal); }

void QtDesktop::destroyed(Dialog& dialog) {
    // The window may be handling the very event that ended the dialog, so it goes later; the
    // model may go at once, so the window lets go of it now.
    if (const auto it = windows_.find(&dialog); it != windows_.end()) {
        it->second->detach();
        // Releasing ownership keeps the erase below from deleting the window at once; Qt deletes
        // it on return to the event loop.
        it->second.release()->deleteLater();
    }
    windows_.erase(&dialog);
}

std::optional<unsigned> QtDesktop::popupMenu(const Menu& menu, std::optional<PixelPoint> at) {
    QMenu popup(activeWindow());
    // Stays empty when the menu closes without a choice. The handler may capture locals by
    // reference because exec() blocks until the menu has closed.
    std::optional<unsigned> command;
    // An entry pressed by an assistive technology closes the menu as a click does.
    fillMenu(popup, menu.entries(), [&command, &popup](unsigned chosen) {
        command = chosen;
        popup.close();
    });
    popup.exec(at ? QPoint(at->x, at->y) : QCursor::pos());
    return command;
}

int QtDesktop::show(const MessageBoxRequest& request) {
    const ButtonSet set = buttonsOf(request.buttons);
    QMessageBox box(iconOf(request.icon), qs(request.caption), qs(request.text), set.buttons, activeWindow());
    // The index counts from zero in button order: with YesNoCancel, 1 makes No the default. An
    // index out of range leaves the choice to Qt.
    if (request.defaultButton >= 0 && request.defaultButton < static_cast<int>(set.order.size()))
        box.setDefaultButton(set.order[request.defaultButton]);
    openBoxes_.push_back(&box);
    const int answer = box.exec();
    std::erase(openBoxes_, &box);
    return answerOf(answer);
}

void QtDesktop::closeOpen() {
    // done() only ends each box's exec(); show() removes the entry afterwards, so the list does
    // not change during this loop. The caller of show() gets IDCANCEL, even from a box without a
    // Cancel button.
    for (QDialog* box : openBoxes_) box->done(QMessageBox::Cancel);
}

std::optional<std::string> QtDesktop::openFile(const FileRequest& request) {
    QFileDialog::Options options;
    if (request.hideReadOnly) options |= QFileDialog::ReadOnly;
    return chosen(QFileDialog::getOpenFileName(activeWindow(), qs(request.title), qs(request.initialPath),
                                               qtFileFilter(request.filter), nullptr, options));
}

std::optional<std::string> QtDesktop::saveFile(const FileRequest& request) {
    return chosen(QFileDialog::getSaveFileName(activeWindow(), qs(request.title), qs(request.initialPath),
                                               qtFileFilter(request.filter)));
}

std::optional<std::string> QtDesktop::browseFolder(const FolderRequest& request) {
    return chosen(QFileDialog::getExistingDirectory(activeWindow(), qs(request.title), qs(request.initialFolder)));
}

bool QtDesktop::available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

// A host that shows the icon's menu itself (StatusNotifier hosts through DBusMenu) gets
// the menu exported; an XEmbed tray has Qt open the same menu at the pointer. The icon's
// events reach the program after the host's call has been answered, so that no host waits
// for what the program does with a click.
bool QtDesktop::add(const TrayIcon& icon, std::function<void(TrayEvent)> onEvent) {
    if (!available()) return false;
    TrayEntry entry;
    entry.onEvent = std::move(onEvent);
    entry.icon = std::make_unique<QSystemTrayIcon>(images_.icon(icon.iconId));
    QSystemTrayIcon* tray = entry.icon.get();
    tray->setToolTip(qs(icon.tip));
    // Decides for the icon's lifetime whether a right click opens a menu or is reported as an
    // event.
    const bool ownMenu = icon.menu.has_value();
    if (ownMenu) {
        entry.menu = std::make_unique<QMenu>();
        tray->setContextMenu(entry.menu.get());
    }
    // Copied because entry is moved into the map below, while the connection needs the callback
    // for as long as the icon lives.
    const std::function<void(TrayEvent)> deliver = entry.onEvent;
    QObject::connect(tray, &QSystemTrayIcon::activated, tray,
                     [tray, deliver, ownMenu](QSystemTrayIcon::ActivationReason reason) {
                         const auto onEvent = [tray, deliver](TrayEvent event) { later(tray, deliver, event); };
                         switch (reason) {
                         case QSystemTrayIcon::Trigger:
                             // Qt reports a click as one activation, so the press and the release
                             // are both made from it, queued in that order.
                             onEvent(TrayEvent{TrayEventKind::LeftButtonDown});
                             onEvent(TrayEvent{TrayEventKind::LeftButtonUp});
                             break;
                         case QSystemTrayIcon::DoubleClick: onEvent(TrayEvent{TrayEventKind::LeftDoubleClick}); break;
                         case QSystemTrayIcon::Context:
                             if (!ownMenu) onEvent(TrayEvent{TrayEventKind::RightButtonUp});
                             break;
                         default: break;
                         }
                     });
    tray->show();
    trayIcons_[icon.id] = std::move(entry);
    // setMenu() looks the icon up by id, so the entry must be stored first.
    if (icon.menu) setMenu(icon.id, *icon.menu);
    return true;
}

void QtDesktop::setMenu(int id, const Menu& menu) {
    const auto it = trayIcons_.find(id);
    // An unknown id is ignored, and so is an icon added without a menu: it cannot gain one later.
    if (it == trayIcons_.end() || !it->second.menu) return;
    QSystemTrayIcon* tray = it->second.icon.get();
    const std::function<void(TrayEvent)> deliver = it->second.onEvent;
    fillMenu(*it->second.menu, menu.entries(),
             [tray, deliver](unsigned command) { later(tray, deliver, TrayEvent{TrayEventKind::Command, command}); });
}

void QtDesktop::remove(int id) { trayIcons_.erase(id); }

// A menu that a StatusNotifier host shows has an exported item per entry, which Qt lets go of
// when an entry is removed but not when the menu goes: the entries go first.
QtDesktop::TrayEntry::~TrayEntry() {
    if (menu) menu->clear();
}

}  // namespace ui::qt
