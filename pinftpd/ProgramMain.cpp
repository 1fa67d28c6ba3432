#include "pinftpd/ProgramMain.h"

#include "pinftpd/core/ServerControl.h"
#include "pinftpd/ServerTexts.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace pinftpd {
namespace {

constexpr const char* kUsage =
    "Usage: pinftpd --headless [--port N]\n"
    "Receives the uploads of Pinova cameras over FTP.\n"
    "\n"
    "  --headless   run without a window until SIGINT or SIGTERM\n"
    "  --port N     listen on port N instead of 21 for this run (0: any free port)\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n";

void printMessage(ServerMessage message, const CServerConfig& config) {
    std::string detail;
    if (message == ServerMessage::CannotOpenLog) detail = " (" + config.logFile + ")";
    if (message == ServerMessage::CannotCreateFolder) detail = " (" + config.rootPath + ")";
    std::fprintf(stderr, "pinftpd: %s%s\n", std::string(serverText(static_cast<unsigned>(message))).c_str(),
                 detail.c_str());
}

int runHeadless(const ProgramOptions& options, int idleLimit) {
    // Blocked before any thread starts, so that only the loop sees them, through signalfd.
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGINT);
    sigaddset(&quitSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quitSignals, nullptr);
    int signals = ::signalfd(-1, &quitSignals, SFD_NONBLOCK | SFD_CLOEXEC);

    platform::Reactor reactor;
    if (!reactor.valid() || signals < 0) {
        std::fprintf(stderr, "pinftpd: %s\n", std::string(serverText(kTextSocketLayerFailed)).c_str());
        if (signals >= 0) ::close(signals);
        return 1;
    }
    CServerConfig config;
    config.load(serverProfile());
    if (options.port) config.port = *options.port;
    CServerControl control(reactor, config, serverProfile());
    control.setIdleLimit(idleLimit);

    if (ServerMessage message = control.start(control.formFromConfig()); message != ServerMessage::None) {
        printMessage(message, config);
        ::close(signals);
        return 1;
    }
    if (!control.settingsStored()) std::fprintf(stderr, "pinftpd: warning: the settings could not be stored\n");
    std::printf("pinftpd: listening on port %u\n", static_cast<unsigned>(control.server()->listeningPort()));
    std::fflush(stdout);

    reactor.watch(signals, platform::Reactor::Readable, [&](unsigned) {
        signalfd_siginfo info{};
        while (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
        control.quit();
        reactor.stop(0);
    });
    int code = reactor.run();
    control.quit();
    ::close(signals);
    return code;
}

}  // namespace

int programMain(int argc, const char* const* argv, int idleLimit) {
    ProgramOptions options = parseProgramOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "pinftpd: %s\nTry 'pinftpd --help' for more information.\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("pinftpd (Pinova Server) %s\n", PINOVA_VERSION);
        return 0;
    }
    if (!options.headless) {
        std::fputs("pinftpd: the windowed mode is not available in this build; run 'pinftpd --headless'\n", stderr);
        return 0;
    }
    return runHeadless(options, idleLimit);
}

}  // namespace pinftpd
