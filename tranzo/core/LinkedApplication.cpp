/*
 * Builds the argument list for each way of starting the linked program and starts it without
 * waiting. The link path comes first in each list; after a save and from the button,
 * isDefaultViewer decides whether the folder follows it.
 */
#include "tranzo/core/LinkedApplication.h"

#include <sys/wait.h>

#include <thread>

#include "platform/fs/PathNames.h"
#include "platform/process/Process.h"
#include "platform/text/Ascii.h"
#include "tranzo/core/Strings.h"

namespace tranzo {
namespace {

class SystemStarter final : public ProgramStarter {
public:
    bool start(const std::vector<std::string>& argv) override {
        const platform::StartResult started = platform::startProcess(argv);
        // A failed start leaves no child to collect. After a good one the pid is copied into the
        // thread, which can outlive this call.
        if (!started.ok()) return false;
        // The window never waits for the program; a waiter collects its end.
        std::thread([pid = started.pid] { ::waitpid(pid, nullptr, 0); }).detach();
        return true;
    }
};

}  // namespace

ProgramStarter& systemStarter() {
    static SystemStarter starter;
    return starter;
}

bool isDefaultViewer(std::string_view linkPath) {
    const platform::PathParts parts = platform::splitPath(linkPath);
    // Compares the file name alone, so the viewer is recognised in whatever folder it lies.
    return platform::ascii::equalsNoCase(parts.baseName + parts.extension, loadString(kIdsViewerName));
}

std::vector<std::string> argumentsAfterSave(const std::string& linkPath, const std::string& folder) {
    if (isDefaultViewer(linkPath)) return {linkPath, folder};
    return {linkPath};
}

std::vector<std::string> argumentsOfButton(const std::string& linkPath, const std::string& saveFolder) {
    return argumentsAfterSave(linkPath, saveFolder);
}

std::vector<std::string> argumentsOfDrop(const std::string& linkPath, const std::vector<std::string>& paths) {
    std::vector<std::string> argv{linkPath};
    argv.insert(argv.end(), paths.begin(), paths.end());
    return argv;
}

}  // namespace tranzo
