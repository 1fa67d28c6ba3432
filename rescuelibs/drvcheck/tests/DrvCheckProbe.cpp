// Runs one driver operation as the user it is started as and prints the answer.
#include <cstdio>
#include <cstring>

#include "rescuelibs/drvcheck/DrvCheck.h"

int main(int argc, char** argv) {
    const auto check = rescue::makeDrvCheck();
    if (argc != 2) return 2;
    int answer = -1;
    if (std::strcmp(argv[1], "check") == 0) answer = check->CheckCameraDriver();
    if (std::strcmp(argv[1], "clear") == 0) answer = check->ClearCameraDriver();
    if (std::strcmp(argv[1], "finish") == 0) answer = check->FinishDriverCleanup();
    std::printf("%d\n", answer);
    return 0;
}
