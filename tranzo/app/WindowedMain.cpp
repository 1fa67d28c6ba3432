/*
 * Decides whether a window can be shown, then builds the Qt side of the program around one window
 * object and runs it until it closes. The display is probed first, and a failed probe ends in a
 * message and a null pointer. Otherwise the member order sets up the reactor and Qt before the
 * window and its widget. While the modal loop runs, a second start, quit signals, session end and
 * device changes arrive as callbacks that end in calls on that same window object.
 */
#include "tranzo/app/WindowedMain.h"

#include <QApplication>
#include <QSessionManager>

#include <cstdio>
#include <thread>

#include "camlink/CameraPresence.h"
#include "camlink/DeviceWatcher.h"
#include "camlink/gphoto2/SystemCamLink.h"
#include "picdec/QtReader.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/reactor/QuitSignals.h"
#include "platform/resources/Resources.h"
#include "tranzo/core/Strings.h"
#include "tranzo/ui/TranzoDlg.h"
#include "ui/qt/DisplayProbe.h"
#include "ui/qt/QtDesktop.h"
#include "ui/qt/ShapedWindowWidget.h"

namespace tranzo {
namespace {

// The progress dialog's event pump: whatever Qt and the reactor have waiting.
class QtEventPump final : public EventPump {
public:
    void drain() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    // Leaving user input queued lets a repaint happen in the middle of work without a click or key
    // press starting something new there.
    void paintNow() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
};

class QtMainWindow final : public MainWindow {
public:
    explicit QtMainWindow(const AppContext& context)
        : context_(context),
          application_(argc_, argv_),
          desktop_(&platform::Resources::forProgram(), reactor_),
          store_(context.programFolder, context.defaultSaveFolder),
          download_{context.link,  context.xif, context.commPortParams, pump_, systemStarter(),
                    [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }, {}},
          window_(TranzoDlgContext{platform::Resources::forProgram(), screen_, store_, context.programFolder,
                                   PINOVA_VERSION,
                                   [] { return camlink::gphoto2::systemCameraPresent() == camlink::kCameraPresent; },
                                   &download_},
                  desktop_.desktop()),
          widget_(window_, images_) {
        picdec::useQtReader();
    }

    void runModal(bool showAtStart) override {
        // The channel and the watcher below are locals, so they live through exec() and are gone
        // before the members their callbacks reach.
        const auto channel = platform::InstanceChannel::listen(
            reactor_, context_.mutex, loadString(kIdsWindowTitle), [this](platform::InstanceRequest request) {
                if (request == platform::InstanceRequest::Show) window_.showFromOutside();
                else window_.closeFromOutside();
            });
        quitSignals_.watch(reactor_, [this] { window_.closeFromOutside(); });
        QObject::connect(&application_, &QGuiApplication::commitDataRequest, &application_,
                         [this](QSessionManager&) { window_.closeFromOutside(); });
        camlink::DeviceWatcher watcher(reactor_, [this] { window_.devicesChanged(); });
        window_.initialize();
        if (window_.showsAtStart(showAtStart)) window_.bringToFront();
        widget_.exec();
    }

private:
    // QApplication refers to argc and argv for its whole life, so both are static, and argv ends
    // with a null pointer.
    static inline int argc_ = 1;
    static inline char name_[] = "tranzo";
    static inline char* argv_[] = {name_, nullptr};

    const AppContext& context_;
    // Members are built in this order, whatever the initialiser list says, and destroyed in
    // reverse: the widget goes before the window it draws, and both go before the application.
    platform::Reactor reactor_;
    platform::QuitSignals quitSignals_;  // before Qt starts its threads
    QApplication application_;
    ui::qt::QtDesktop desktop_;
    ui::qt::Images images_{&platform::Resources::forProgram()};
    ui::qt::QtScreenInfo screen_;
    SettingsStore store_;
    QtEventPump pump_;
    DownloadParts download_;
    TranzoDlg window_;
    ui::qt::ShapedWindowWidget widget_;
};

}  // namespace

std::unique_ptr<MainWindow> makeQtMainWindow(const AppContext& context) {
    // The probe has to come before QtMainWindow, because QApplication ends the process when it
    // cannot load a platform plugin.
    const platform::DisplayProbe display = ui::qt::prepareDisplay();
    if (display.usable) return std::make_unique<QtMainWindow>(context);
    std::fprintf(stderr, "tranzo: %s; 'tranzo -s -d FOLDER' downloads without a window\n", display.problem.c_str());
    return nullptr;
}

}  // namespace tranzo
