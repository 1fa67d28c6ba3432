/*
 * Builds the camera's parameter file and puts it on disk. parameterText() writes the plain text,
 * parameterFileBytes() encodes and scrambles it, and writeFileInPlace() replaces the target
 * through a draft file. writeParameterFile() runs these in turn and touches the disk only when the
 * bytes could be made.
 */
#include "pinovasetting/core/ParameterFile.h"

#include "pinovasetting/core/LineFormat.h"
#include "pinovasetting/core/Scramble.h"
#include "platform/fs/FdIo.h"
#include "platform/fs/PathNames.h"
#include "platform/fs/TempFile.h"
#include "platform/fs/UniqueFd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pinovasetting {
namespace {

template <typename Record>
void writeNamed(std::string& out, const SetupList<Record>& list, const std::string& name) {
    if (name.empty()) return;
    // A name that matches no record adds nothing, and the entry's other lines are still written.
    if (const Record* record = findSetup(list, name)) writeRecord(out, *record);
}

}  // namespace

std::string parameterText(const AllSetups& setups, const std::tm& localTime) {
    std::string out;
    out.reserve(1024);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y.%m.%d %H:%M:%S\r\n", &localTime);
    out += stamp;
    for (const CQuickSendSetup& entry : setups.quickSend) {
        // singleLine() keeps a line break in the name from starting a line of its own.
        out.append("//**01 ").append(singleLine(entry.name)).append("\r\n");
        // The mode chooses which list the name is looked up in; -1 matches neither test, so no
        // connection record is written.
        if (entry.connectMode == 0) writeNamed(out, setups.dialup, entry.connectName);
        if (entry.connectMode == 1) writeNamed(out, setups.wlan, entry.connectName);
        writeNamed(out, setups.network, entry.network);
        if (entry.sendTypeMode == 0) writeNamed(out, setups.ftpSend, entry.sendTypeName);
        if (entry.sendTypeMode == 1) {
            writeNamed(out, setups.mail, entry.sendTypeName);
            writeNamed(out, setups.address, entry.address);
        }
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> parameterFileBytes(const AllSetups& setups, const CodePage& codePage,
                                                            const std::tm& localTime) {
    // The text is encoded as a whole, so one character without a place rejects the entire file.
    std::optional<std::string> encoded = codePage.encode(parameterText(setups, localTime));
    if (!encoded) return std::nullopt;
    std::vector<std::uint8_t> bytes(encoded->begin(), encoded->end());
    // Scrambling comes last because the key follows byte positions in the encoded text: a first
    // byte 0x32 becomes 0x64.
    ScrambleBuffer(bytes);
    return bytes;
}

int writeFileInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::PathParts parts = platform::splitPath(path);
    // The draft shares the target's folder because rename() cannot cross file systems; a bare file
    // name means the current folder.
    std::string folder = parts.folder.empty() ? "." : parts.folder;
    platform::TempFileResult draft = platform::uniqueTempFile(folder, "~" + parts.baseName, 0600);
    if (!draft.ok()) return draft.error;
    int error = 0;
    platform::UniqueFd fd(::open(draft.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW));
    if (!fd) error = errno;
    if (!error) error = platform::writeAll(fd.get(), bytes.data(), bytes.size()).error;
    // The data is synced before the rename, or a crash could leave the final name on incomplete
    // contents.
    if (!error && ::fsync(fd.get()) != 0) error = errno;
    // A failed close counts too, but does not hide an earlier error.
    if (int closed = fd.close().error; closed && !error) error = closed;
    if (!error && ::rename(draft.path.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(draft.path.c_str());
        return error;
    }
    // Syncing the folder makes the rename itself durable; its result does not change the answer.
    if (platform::UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir) ::fsync(dir.get());
    return 0;
}

bool writeParameterFile(const std::string& path, const AllSetups& setups, const CodePage& codePage) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::optional<std::vector<std::uint8_t>> bytes = parameterFileBytes(setups, codePage, local);
    return bytes && writeFileInPlace(path, *bytes) == 0;
}

}  // namespace pinovasetting
