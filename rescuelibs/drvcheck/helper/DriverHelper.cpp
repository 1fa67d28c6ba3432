// pinovarescue-driver clear|delete|finish: one of the driver repairs, for the wizard, run as
// root through pkexec (the action org.vexlo.pinova.driver) when the user may not write the
// system's files. It takes no other input, and it trusts nothing of how it was started: the
// environment is cleared to a fixed PATH before anything reads it, so the files it changes
// are this machine's own. Only root that gained nothing by starting it (no setuid bit, not
// pkexec) may point it at other files with VEXLO_*, as the tests do.
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "rescuelibs/drvcheck/DriverFiles.h"

extern char** environ;

namespace {

constexpr const char* kSafePath = "/usr/sbin:/usr/bin:/sbin:/bin";

// The redirections that a trusted caller set; none for anyone else.
std::vector<std::pair<std::string, std::string>> trustedRedirections() {
    const bool gainedPrivilege = ::getauxval(AT_SECURE) != 0 || std::getenv("PKEXEC_UID") != nullptr;
    std::vector<std::pair<std::string, std::string>> kept;
    if (::getuid() != 0 || gainedPrivilege) return kept;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        const std::size_t equals = variable.find('=');
        if (variable.rfind("VEXLO_", 0) == 0 && equals != std::string::npos) {
            kept.emplace_back(variable.substr(0, equals), variable.substr(equals + 1));
        }
    }
    return kept;
}

void resetEnvironment() {
    const auto kept = trustedRedirections();
    ::clearenv();
    ::setenv("PATH", kSafePath, 1);
    for (const auto& [name, value] : kept) ::setenv(name.c_str(), value.c_str(), 1);
}

int usage() {
    std::fputs("usage: pinovarescue-driver clear|delete|finish\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    resetEnvironment();
    using rescue::DriverOperation;
    if (argc != 2) return usage();
    DriverOperation operation;
    if (std::strcmp(argv[1], "clear") == 0) operation = DriverOperation::Clear;
    else if (std::strcmp(argv[1], "delete") == 0) operation = DriverOperation::Delete;
    else if (std::strcmp(argv[1], "finish") == 0) operation = DriverOperation::Finish;
    else return usage();
    if (rescue::runDriverOperation(operation)) return 0;
    std::fprintf(stderr, "pinovarescue-driver: %s: the camera's driver files could not be changed\n", argv[1]);
    return 1;
}
