#include "pinftpd/ProgramMain.h"

int main(int argc, char** argv) { return pinftpd::programMain(argc, argv, pinftpd::kIdleLimitSeconds); }
