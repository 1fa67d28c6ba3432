#pragma once
// For tests that start windowed programs: their windows go to an offscreen desktop, and the
// leak checker of a sanitizer build is told that the font library keeps its caches to the end.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::testing {

inline void childWindowsOffscreen() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* sandbox = std::getenv("PINOVA_TEST_SANDBOX");
    const std::string suppressions = std::string(sandbox ? sandbox : "/tmp") + "/lsan.supp";
    if (FILE* file = std::fopen(suppressions.c_str(), "w")) {
        std::fputs("leak:libfontconfig.so\n", file);
        std::fclose(file);
    }
    ::setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
}

}  // namespace platform::testing
