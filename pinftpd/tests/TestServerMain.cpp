// pinftpd as the peer tests run it where they need a short watchdog: the product's program
// with the watchdog limit taken from PINFTPD_TEST_IDLE_SECONDS. The product has no such
// setting; this binary is built into the tests folder only and never installed.
#include "pinftpd/ProgramMain.h"

#include <cstdlib>

int main(int argc, char** argv) {
    const char* seconds = std::getenv("PINFTPD_TEST_IDLE_SECONDS");
    const int limit = seconds ? std::atoi(seconds) : 0;
    return pinftpd::programMain(argc, argv, limit > 0 ? limit : pinftpd::kIdleLimitSeconds);
}
