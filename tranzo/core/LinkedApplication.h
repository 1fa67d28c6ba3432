#pragma once
// The program linked to the Application button (by default the viewer pview beside Tranzo):
// how it is started after a save, from the button and with dropped files. Each folder or
// dropped path is one argument, never split at blanks.
#include <string>
#include <string_view>
#include <vector>

namespace tranzo {

// Starts programs for the main window; tests record instead.
class ProgramStarter {
public:
    // Starts argv[0] with the arguments, no descriptors inherited, and reaps it when it ends.
    virtual bool start(const std::vector<std::string>& argv) = 0;

protected:
    ~ProgramStarter() = default;
};

// The starter of the running program: platform::startProcess, and a waiter per child.
ProgramStarter& systemStarter();

// The linked program is the default viewer (its file name is string 5217, in any case).
bool isDefaultViewer(std::string_view linkPath);

// After a save: the viewer gets the folder; any other program is started alone.
std::vector<std::string> argumentsAfterSave(const std::string& linkPath, const std::string& folder);
// The Application button: the viewer is started as after a save on the destination folder.
std::vector<std::string> argumentsOfButton(const std::string& linkPath, const std::string& saveFolder);
// Files dropped on the Application button, each one argument.
std::vector<std::string> argumentsOfDrop(const std::string& linkPath, const std::vector<std::string>& paths);

}  // namespace tranzo
