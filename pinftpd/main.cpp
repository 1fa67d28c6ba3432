#include "pinftpd/ProgramMain.h"

#ifdef PINFTPD_WINDOWED
#include "pinftpd/ui/WindowedRun.h"
constexpr pinftpd::WindowedRun windowed = pinftpd::runWindowed;
#else
constexpr pinftpd::WindowedRun windowed = nullptr;
#endif

int main(int argc, char** argv) { return pinftpd::programMain(argc, argv, pinftpd::kIdleLimitSeconds, windowed); }
