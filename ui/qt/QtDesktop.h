#pragma once
// The desktop of a windowed program on Qt: model dialogs become DialogWidgets, message
// boxes and file pickers are Qt's, the notification-area icon is QSystemTrayIcon, and the
// timers and the rest of the program's events come from the reactor running in Qt's loop.
#include <QObject>
#include <map>
#include <memory>
#include <vector>

#include "platform/reactor/Reactor.h"
#include "platform/resources/Resources.h"
#include "ui/model/Desktop.h"
#include "ui/model/ReactorTimers.h"
#include "ui/qt/Images.h"
#include "ui/qt/ReactorPump.h"

class QDialog;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace ui::qt {

class DialogWidget;

class QtDesktop final : public DialogHost, public MessageBoxes, public FileDialogs, public NotifyIcons {
public:
    // `resources` gives the images (nullptr: none). A QApplication must exist.
    QtDesktop(const platform::Resources* resources, platform::Reactor& reactor);
    ~QtDesktop();

    Desktop& desktop() { return desktop_; }
    // The window of a dialog that is open now; nullptr when it has none.
    DialogWidget* widgetOf(const Dialog& dialog) const;

    int runModal(Dialog& dialog) override;
    void showModeless(Dialog& dialog) override;
    void destroyed(Dialog& dialog) override;
    std::optional<unsigned> popupMenu(const Menu& menu, std::optional<PixelPoint> at) override;
    int show(const MessageBoxRequest& request) override;
    void closeOpen() override;
    std::optional<std::string> openFile(const FileRequest& request) override;
    std::optional<std::string> saveFile(const FileRequest& request) override;
    std::optional<std::string> browseFolder(const FolderRequest& request) override;
    bool available() const override;
    bool add(const TrayIcon& icon, std::function<void(TrayEvent)> onEvent) override;
    void setMenu(int id, const Menu& menu) override;
    void remove(int id) override;

private:
    QWidget* activeWindow() const;
    DialogWidget* open(Dialog& dialog, QWidget* parent, Qt::WindowModality modality);

    Images images_;
    ReactorTimers timers_;
    ReactorPump pump_;
    Desktop desktop_;
    std::map<const Dialog*, std::unique_ptr<DialogWidget>> windows_;
    struct TrayEntry {
        TrayEntry() = default;
        TrayEntry(TrayEntry&&) = default;
        TrayEntry& operator=(TrayEntry&&) = default;
        ~TrayEntry();
        std::function<void(TrayEvent)> onEvent;
        std::unique_ptr<QMenu> menu;            // the icon's own menu, if it has one
        std::unique_ptr<QSystemTrayIcon> icon;  // goes before the menu it shows
    };
    std::map<int, TrayEntry> trayIcons_;
    std::vector<QDialog*> openBoxes_;  // message boxes being shown, innermost last
};

// The file dialog's filter for a filter in the templates' notation ("*.*" means every file).
QString qtFileFilter(std::string_view filter);

}  // namespace ui::qt
