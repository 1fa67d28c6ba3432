// pinftpd-window: pinftpd with its control window, started by pinftpd in its place.
#include "pinftpd/ProgramMain.h"
#include "pinftpd/ui/WindowedRun.h"

int main(int argc, char** argv) {
    return pinftpd::programMain(argc, argv, pinftpd::ServerLimits{}, pinftpd::runWindowed);
}
