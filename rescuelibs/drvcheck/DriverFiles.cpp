/*
 * Inspects and repairs the two parts of the camera driver's installation: keys in the machine hive
 * and one udev rule file. The check compares registration, port name and rule text with what
 * Finish writes and condenses them into one of three states. The repairs remove or rewrite the
 * same pieces step by step, and a failed step ends the operation with the earlier ones left in
 * place. A separate query tells a caller beforehand whether this process has the rights for that.
 */
#include "rescuelibs/drvcheck/DriverFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/fs/FdIo.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathNames.h"
#include "platform/fs/UniqueFd.h"
#include "platform/process/Process.h"
#include "platform/registry/Registry.h"
#include "platform/text/Ascii.h"
#include "rescuelibs/common/SystemRoot.h"
#include "rescuelibs/drvcheck/DrvCheck.h"
#include "rescuelibs/drvcheck/DriverDeployment.h"

namespace rescue {
namespace {

using platform::Access;
using platform::Hive;
using platform::RegKey;
using platform::RegStatus;

constexpr std::string_view kRegistrationKey = "Software\\Vexlo\\Vcom";
// The sub-key Finish writes under both parent keys. The check does not insist on it: any sub-key
// with the right value will do.
constexpr std::string_view kInstanceName = "0000";

std::string portsKey() { return "System\\CurrentControlSet\\Enum\\USB\\" + std::string(kCameraUsbId); }

// Any failure to open counts as absent, not only a missing key.
bool keyExists(std::string_view path) {
    RegKey key;
    return RegKey::open(Hive::LocalMachine, path, Access::Read, key) == RegStatus::Ok;
}

// A sub-key of `path` whose string value `name`, found below `below`, satisfies `test`.
template <typename Test>
bool anySubKeyHas(std::string_view path, std::string_view below, std::string_view name, Test test) {
    RegKey key;
    if (RegKey::open(Hive::LocalMachine, path, Access::Read, key) != RegStatus::Ok) return false;
    std::string sub;
    // Sub-keys are taken by index from 0; the first status other than Ok ends the search.
    for (std::size_t i = 0; key.subKeyAt(i, sub) == RegStatus::Ok; ++i) {
        RegKey entry;
        std::string entryPath = std::string(path) + "\\" + sub;
        // With `below` "Device Parameters", sub-key "0000" is read at "...\0000\Device
        // Parameters"; with an empty `below` the value is read from the sub-key itself.
        if (!below.empty()) entryPath += "\\" + std::string(below);
        std::string value;
        if (RegKey::open(Hive::LocalMachine, entryPath, Access::Read, entry) == RegStatus::Ok &&
            entry.queryString(name, value) == RegStatus::Ok && test(value))
            return true;
    }
    return false;
}

// A key that is already gone counts as removed, so a repair can be repeated after a partial one.
bool removeKey(std::string_view path) {
    const RegStatus status = RegKey::remove(Hive::LocalMachine, path);
    return status == RegStatus::Ok || status == RegStatus::NotFound;
}

bool setString(const std::string& path, std::string_view name, std::string_view value) {
    RegKey key;
    return RegKey::create(Hive::LocalMachine, path, key) == RegStatus::Ok &&
           key.set(name, platform::RegValue{std::string(value)}) == RegStatus::Ok;
}

bool removeRule() {
    return ::unlink(deviceRulePath().c_str()) == 0 || errno == ENOENT;
}

// Creates the missing folders of `folder`, each 0755 as the system's own.
bool makeFolders(const std::string& folder) {
    // The recursion ends at the nearest existing folder. If only /etc exists, "/etc/udev/rules.d"
    // first makes /etc/udev, then rules.d.
    if (folder.empty() || platform::folderExists(folder)) return true;
    const std::size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash))) return false;
    // EEXIST covers another process making the folder between the test above and this call.
    return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

// The rule written beside its place and renamed over it, so that the device manager never
// reads half a rule.
bool installRule() {
    const std::string path = deviceRulePath();
    if (!makeFolders(platform::splitPath(path).folder)) return false;
    const std::string temporary = path + ".new";
    // O_TRUNC reuses a file left by an interrupted run; O_NOFOLLOW makes the open fail if the name
    // is a symbolic link.
    platform::UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd) return false;
    // The mode as the system's rules have it, whatever the umask.
    bool written = ::fchmod(fd.get(), 0644) == 0 && platform::writeAll(fd.get(), kDeviceRuleText).ok() &&
                   ::fsync(fd.get()) == 0;
    // close() stands first so that it runs even after a failed write; its own error also keeps the
    // file from being renamed into place.
    written = fd.close().ok() && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Best effort: without a running device manager the rule applies from the next boot. The
// device manager's tool is the system's own, by the path the build found, never one of PATH.
void reloadDeviceRules() {
    if (!onRealRoot()) return;
    // The order matters: the rules are reloaded before the trigger replays "add" for tty devices,
    // so a camera already plugged in is handled by the new rule. Exit codes are not looked at.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{std::string(kUdevadm), "control", "--reload-rules"},
          std::vector<std::string>{std::string(kUdevadm), "trigger", "--action=add", "--subsystem-match=tty"}}) {
        const platform::StartResult started = platform::startProcess(command);
        int status = 0;
        if (started.ok()) ::waitpid(started.pid, &status, 0);
    }
}

// The nearest existing folder of `path` is writable by this process.
bool mayWriteBelow(std::string path) {
    while (!path.empty()) {
        if (platform::folderExists(path)) return ::access(path.c_str(), W_OK) == 0;
        const std::size_t slash = path.find_last_of('/');
        // "/etc/udev" becomes "/etc", and "/etc" becomes empty, which ends the loop and leaves the
        // root folder to be tested.
        path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    return ::access("/", W_OK) == 0;
}

}  // namespace

std::string deviceRulePath() { return systemPath("/etc/udev/rules.d/" + std::string(kDeviceRuleName)); }

std::string packagedRulePath() { return systemPath("/usr/lib/udev/rules.d/" + std::string(kDeviceRuleName)); }

// Installed needs all three parts: the id and port name match without regard to case, the rule
// text exactly. Any single trace otherwise means damaged, for example the registration that Clear
// leaves behind.
int inspectCameraDriver() {
    const bool registered = anySubKeyHas(kRegistrationKey, "", "USBID",
                                         [](const std::string& id) { return platform::ascii::equalsNoCase(id, kCameraUsbId); });
    const bool hasPort = anySubKeyHas(portsKey(), "Device Parameters", "PortName",
                                      [](const std::string& port) { return platform::ascii::equalsNoCase(port, kCameraPortName); });
    // A rule of the same name in /etc takes the place of the packaged one.
    const bool ownRule = platform::fileExists(deviceRulePath());
    // If the rule in /etc exists but cannot be read, `rule` stays empty and the packaged one is
    // not consulted; `ownRule` still counts it as a trace.
    const std::optional<std::string> rule = readTextFile(ownRule ? deviceRulePath() : packagedRulePath());
    if (registered && hasPort && rule == kDeviceRuleText) return kDriverInstalled;
    const bool anything = rule || ownRule || keyExists(kRegistrationKey) || keyExists(portsKey());
    return anything ? kDriverDamaged : kDriverNothingToClear;
}

bool runDriverOperation(DriverOperation operation) {
    switch (operation) {
    case DriverOperation::Clear: return removeRule() && removeKey(portsKey());
    case DriverOperation::Delete: return removeRule() && removeKey(portsKey()) && removeKey(kRegistrationKey);
    // The rule comes last, and the reload runs only when the keys and the rule are all written.
    case DriverOperation::Finish: {
        const std::string registration = std::string(kRegistrationKey) + "\\" + std::string(kInstanceName);
        const std::string instance = portsKey() + "\\" + std::string(kInstanceName) + "\\Device Parameters";
        const bool done = setString(registration, "USBID", kCameraUsbId) &&
                          setString(instance, "PortName", kCameraPortName) && installRule();
        if (done) reloadDeviceRules();
        return done;
    }
    }
    return false;
}

bool mayWriteDriverFiles() {
    const std::string hive = platform::hiveFile(Hive::LocalMachine);
    // A hive file not yet there needs only a writable folder. For the rule the folder alone
    // decides, since unlink and rename change the folder, not the old file.
    const bool hiveWritable = platform::fileExists(hive) ? ::access(hive.c_str(), W_OK) == 0 : true;
    return hiveWritable && mayWriteBelow(platform::splitPath(hive).folder) &&
           mayWriteBelow(platform::splitPath(deviceRulePath()).folder);
}

}  // namespace rescue
