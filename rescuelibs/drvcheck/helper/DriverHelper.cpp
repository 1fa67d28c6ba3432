// pinovarescue-driver clear|delete|finish: one of the driver repairs, for the wizard, run
// through pkexec when the user may not write the system's files. It takes no other input:
// pkexec hands it a clean environment, so the files are this machine's own.
#include <cstdio>
#include <cstring>

#include "rescuelibs/drvcheck/DriverFiles.h"

int main(int argc, char** argv) {
    using rescue::DriverOperation;
    if (argc != 2) {
        std::fputs("usage: pinovarescue-driver clear|delete|finish\n", stderr);
        return 2;
    }
    DriverOperation operation;
    if (std::strcmp(argv[1], "clear") == 0) operation = DriverOperation::Clear;
    else if (std::strcmp(argv[1], "delete") == 0) operation = DriverOperation::Delete;
    else if (std::strcmp(argv[1], "finish") == 0) operation = DriverOperation::Finish;
    else {
        std::fputs("usage: pinovarescue-driver clear|delete|finish\n", stderr);
        return 2;
    }
    if (rescue::runDriverOperation(operation)) return 0;
    std::fprintf(stderr, "pinovarescue-driver: %s: the camera's driver files could not be changed\n", argv[1]);
    return 1;
}
