// pinftpd as the peer tests run it where they need short time limits: the product's program
// with the watchdog's limit taken from PINFTPD_TEST_IDLE_SECONDS and the login limit from
// PINFTPD_TEST_LOGIN_SECONDS. The product has no such settings; this binary is built into the
// tests folder only and never installed.
#include "pinftpd/ProgramMain.h"

#include <cstdlib>

namespace {

int secondsFrom(const char* variable, int fallback) {
    const char* text = std::getenv(variable);
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    pinftpd::ServerLimits limits;
    limits.idleSeconds = secondsFrom("PINFTPD_TEST_IDLE_SECONDS", limits.idleSeconds);
    limits.loginSeconds = secondsFrom("PINFTPD_TEST_LOGIN_SECONDS", limits.loginSeconds);
    return pinftpd::programMain(argc, argv, limits);
}
