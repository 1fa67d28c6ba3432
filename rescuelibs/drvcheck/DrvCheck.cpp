/*
 * Answers the driver check in this process and routes each repair one of two ways: directly when
 * the process may write the files, else through pkexec and the helper program. Both ways end in
 * the same kRepair codes, so a caller need not know which was taken.
 */
#include "rescuelibs/drvcheck/DrvCheck.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/fs/Paths.h"
#include "platform/fs/PathNames.h"
#include "platform/process/Process.h"
#include "rescuelibs/drvcheck/DriverFiles.h"

namespace rescue {
namespace {

// pkexec's own answers: the request was refused or dismissed (126), or authentication failed (127).
constexpr int kPkexecNotAuthorized = 126;
constexpr int kPkexecAuthFailed = 127;

// These words must match the ones the helper's main() compares its argument with.
const char* operationWord(DriverOperation operation) {
    switch (operation) {
    case DriverOperation::Clear: return "clear";
    case DriverOperation::Delete: return "delete";
    case DriverOperation::Finish: return "finish";
    }
    return "";
}

// pkexec finds the polkit action org.vexlo.pinova.driver (its own message, the password
// kept for a while) by the helper's full path, which the installed action names.
int throughPkexec(DriverOperation operation) {
    const std::string helper = platform::joinPath(platform::programFolder(), "pinovarescue-driver");
    const platform::StartResult started = platform::startProcess({"pkexec", helper, operationWord(operation)});
    // ENOENT from the start is taken as pkexec not being installed, which gets an answer of its
    // own.
    if (!started.ok()) return started.error == ENOENT ? kRepairNoPkexec : kRepairFailed;
    int status = 0;
    // A signal may interrupt the wait; only then is it repeated, as the child is still to be
    // collected.
    while (::waitpid(started.pid, &status, 0) < 0) {
        if (errno != EINTR) return kRepairFailed;
    }
    if (!WIFEXITED(status)) return kRepairFailed;
    const int code = WEXITSTATUS(status);
    if (code == 0) return kRepairDone;
    // The helper's own exit codes, 1 for a failed operation and 2 for wrong usage, both become
    // kRepairFailed.
    return code == kPkexecNotAuthorized || code == kPkexecAuthFailed ? kRepairNotPermitted : kRepairFailed;
}

class DrvCheck final : public IDrvCheck {
public:
    int CheckCameraDriver() override { return inspectCameraDriver(); }
    int ClearCameraDriver() override { return repair(DriverOperation::Clear); }
    int DeleteCameraDriver() override { return repair(DriverOperation::Delete); }
    int FinishDriverCleanup() override { return repair(DriverOperation::Finish); }

private:
    static int repair(DriverOperation operation) {
        if (mayWriteDriverFiles()) return runDriverOperation(operation) ? kRepairDone : kRepairFailed;
        return throughPkexec(operation);
    }
};

}  // namespace

std::unique_ptr<IDrvCheck> makeDrvCheck() { return std::make_unique<DrvCheck>(); }

}  // namespace rescue
