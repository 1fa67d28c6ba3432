/*
 * Parses the command line, then answers help or version at once, runs headless, or passes control
 * to the windowed run it was given. The headless run wires a reactor, quit signals, configuration
 * and server control together, starts the server and stays in the reactor loop until it is
 * stopped. Exit codes are 2 for a bad command line and 1 for a run that cannot start; otherwise
 * the chosen run decides.
 */
#include "pinftpd/ProgramMain.h"

#include "pinftpd/core/ServerControl.h"
#include "pinftpd/core/Version.h"
#include "platform/reactor/QuitSignals.h"
#include "pinftpd/ServerTexts.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace pinftpd {
namespace {

constexpr const char* kUsage =
    "Usage: pinftpd [--headless [--log-stderr]] [--port N]\n"
    "Receives the uploads of Pinova cameras over FTP; without --headless it shows its window.\n"
    "\n"
    "  --headless   run without a window until SIGINT or SIGTERM\n"
    "  --log-stderr also write every line of the server log to standard error (the journal)\n"
    "  --port N     listen on port N instead of 21 for this run (0: any free port)\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n";

// Every camera costs a few descriptors (control, data, file, folder); the soft limit of 1024
// that a session usually starts with is raised to what the system allows this process.
void raiseDescriptorLimit() {
    rlimit limit{};
    // A failed query or a soft limit already at the hard one leaves nothing to raise. Going up to
    // the hard limit needs no privilege, and if setting it fails the program runs on with the old
    // limit.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    (void)::setrlimit(RLIMIT_NOFILE, &limit);
}

void printFailure(const CServerControl& control) {
    const ServerFailure& failure = control.failure();
    const std::string text = failureText(serverText(static_cast<unsigned>(failure.message)), failure,
                                         serverText(static_cast<unsigned>(failure.hint)));
    std::fprintf(stderr, "pinftpd: %s\n", text.c_str());
}

int runHeadless(const ProgramOptions& options, const ServerLimits& limits) {
    // Declared before the control, which keeps to reverse destruction order: the control goes
    // first, while the reactor it was given still exists.
    platform::Reactor reactor;
    platform::QuitSignals signals;  // before any other thread starts
    if (!reactor.valid() || !signals.valid()) {
        std::fprintf(stderr, "pinftpd: %s\n", std::string(serverText(kTextSocketLayerFailed)).c_str());
        return 1;
    }
    CServerConfig config;
    config.load(serverProfile());
    // Applied after the load so that the command line wins over the stored port; testing the
    // optional, not its value, lets an explicit 0 through.
    if (options.port) config.port = *options.port;
    CServerControl control(reactor, config, serverProfile());
    control.setLimits(limits);
    if (options.logToStderr) control.echoLogTo(STDERR_FILENO);

    if (control.start(control.formFromConfig()) != ServerMessage::None) {
        printFailure(control);
        return 1;
    }
    if (!control.settingsStored()) std::fprintf(stderr, "pinftpd: warning: the settings could not be stored\n");
    // Asks the server for the port, since with --port 0 the configured number is not the one in
    // use.
    std::printf("pinftpd: listening on port %u\n", static_cast<unsigned>(control.server()->listeningPort()));
    // Standard output is fully buffered when it is not a terminal, so without the flush a process
    // waiting for this line on a pipe would not see it while the server runs.
    std::fflush(stdout);

    signals.watch(reactor, [&] {
        control.quit();
        reactor.stop(0);
    });
    int code = reactor.run();
    // Also covers a loop that ends without the signal handler; after a signal this is the second
    // quit.
    control.quit();
    return code;
}

}  // namespace

int programMain(int argc, const char* const* argv, const ServerLimits& limits, WindowedRun windowed) {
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
        std::printf("pinftpd (Pinova Server) %s\n", std::string(productVersion()).c_str());
        return 0;
    }
    raiseDescriptorLimit();
    if (options.headless) return runHeadless(options, limits);
    if (!windowed) {
        std::fputs("pinftpd: the windowed mode is not available in this build; run 'pinftpd --headless'\n", stderr);
        return 1;
    }
    return windowed(argc > 0 ? argv[0] : "pinftpd", options, limits);
}

}  // namespace pinftpd
