/*
 * Runs the server with its window, from the instance check to the exit code. The mutex is taken
 * first; then come the reactor, the configuration, the server control, the desktop and the window,
 * in an order that destroys each before the objects it refers to. The modal loop lasts until the
 * window ends, by its own Quit, a request from another instance or a quit signal.
 */
#include "pinftpd/ui/WindowedRun.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <string>

#include "platform/reactor/QuitSignals.h"
#include "pinftpd/ServerTexts.h"
#include "pinftpd/ui/ServerDlg.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/instance/NamedMutex.h"
#include "ui/qt/WindowedStart.h"
#include "ui/qt/QtDesktop.h"

namespace pinftpd {

int runWindowed(const char* programName, const ProgramOptions& options, const ServerLimits& limits) {
    // The window's title names the instance: its mutex and the socket a second start calls.
    const std::string title(serverText(ids::kTitleText));
    int exitCode = 0;
    std::optional<platform::NamedMutex> mutex =
        ui::qt::startWindowed({"pinftpd", title, title, "run 'pinftpd --headless' to serve without a window"}, exitCode);
    if (!mutex) return exitCode;

    platform::Reactor reactor;
    platform::QuitSignals quitSignals;  // before Qt and the server start their threads
    int argc = 1;
    char* argv[] = {const_cast<char*>(programName), nullptr};
    QApplication application(argc, argv);
    // Checked only once the application object exists, because the message box needs it.
    if (!reactor.valid() || !quitSignals.valid()) {
        const std::string_view text = serverText(kTextSocketLayerFailed);
        std::fprintf(stderr, "pinftpd: %s\n", std::string(text).c_str());
        QMessageBox(QMessageBox::NoIcon, kMessageCaption, QString::fromUtf8(text.data(), text.size())).exec();
        return 1;
    }

    const platform::Resources& resources = platform::Resources::forProgram();
    CServerConfig config;
    config.load(serverProfile());
    // Follows load(), so that the command line wins over the stored port.
    if (options.port) config.port = *options.port;
    CServerControl control(reactor, config, serverProfile());
    control.setLimits(limits);
    ui::qt::QtDesktop desktop(&resources, reactor);
    CServerDlg window(resources, desktop.desktop(), config, control);

    // Without the channel a second start cannot reach this window; the mutex still keeps it out.
    const auto answer = [&](platform::InstanceRequest request) {
        if (request == platform::InstanceRequest::Show) window.showFromOutside();
        else window.userClose();
    };
    // Declared after the window its handler refers to, and therefore destroyed before it.
    const auto channel = platform::InstanceChannel::listen(reactor, *mutex, title, answer);
    quitSignals.watch(reactor, [&] { window.userClose(); });
    window.doModal();
    // Stops the server even if the loop ended without the window's own quit().
    control.quit();
    return 0;
}

}  // namespace pinftpd
