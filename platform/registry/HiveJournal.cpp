#include "platform/registry/HiveJournal.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/fs/FdIo.h"
#include "platform/registry/FileIo.h"
#include "platform/registry/HiveText.h"

namespace platform {
namespace {

// A journal grown past this is folded into the hive file by the next change that journals.
constexpr off_t kFoldBytes = 16 * 1024;

constexpr std::string_view kRecordEnd = "\n\n";

// Adds every key and value of `from` to `into`, as a later section of the same file would.
void merge(KeyNode& into, KeyNode&& from) {
    for (NamedValue& value : from.values) into.setValue(value.name, value.value);
    for (KeyNode& sub : from.subKeys) {
        KeyNode* existing = into.subKey(sub.name);
        if (!existing) {
            into.subKeys.push_back({sub.name, {}, {}});
            existing = &into.subKeys.back();
        }
        merge(*existing, std::move(sub));
    }
}

}  // namespace

HiveJournal::HiveJournal(std::string path, std::string version)
    : path_(std::move(path)), header_("; journal of " + version + '\n') {}

HiveJournal::Followed HiveJournal::follow(std::string_view rootName, KeyNode& root) {
    Seen& seen = seen_;
    struct stat st{};
    const bool there = ::stat(path_.c_str(), &st) == 0;
    if (!there && errno != ENOENT) return Followed::Failed;
    if (seen.file && (!there || st.st_ino != seen.inode)) {
        // The journal seen is gone: harmless where it counted for nothing.
        if (seen.owner == Owner::ThisVersion) return Followed::Replaced;
        seen = Seen();
    }
    // A record still coming in is read again even at the same size: a writer whose append failed
    // cuts it off, and the next record may end where the cut one did.
    const bool settled = seen.owner != Owner::ThisVersion || seen.damaged || seen.applied == seen.size;
    if (!there || (seen.file && st.st_size == seen.size && settled)) return Followed::Current;
    if (!seen.file) {
        seen.file = UniqueFd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
        if (!seen.file) return errno == ENOENT ? Followed::Current : Followed::Failed;  // ENOENT: just removed
        if (::fstat(seen.file.get(), &st) != 0) return Followed::Failed;
        seen.inode = st.st_ino;
    } else if (st.st_size < seen.applied) {
        return Followed::Replaced;  // cut below what the tree holds: not by a writer of this store
    }
    if (seen.owner == Owner::Other || seen.damaged) {
        seen.size = st.st_size;
        return Followed::Current;
    }

    std::string text(static_cast<std::size_t>(st.st_size - seen.applied), '\0');
    const ReadResult got = readAllAt(seen.file.get(), text.data(), text.size(), seen.applied);
    if (!got.ok()) return Followed::Failed;
    text.resize(got.bytes);
    seen.size = seen.applied + static_cast<off_t>(got.bytes);
    std::string_view rest = text;
    if (seen.owner == Owner::Unknown) {
        const std::size_t lineEnd = rest.find('\n');
        if (lineEnd == std::string_view::npos) return Followed::Current;  // judged once its first line is complete
        seen.owner = rest.substr(0, lineEnd + 1) == header_ ? Owner::ThisVersion : Owner::Other;
        if (seen.owner == Owner::Other) return Followed::Current;
        seen.applied = static_cast<off_t>(lineEnd + 1);
        rest.remove_prefix(lineEnd + 1);
    }
    // Record by record, so that a damaged one leaves out only itself and what follows it.
    for (std::size_t end; (end = rest.find(kRecordEnd)) != std::string_view::npos;) {
        const std::size_t length = end + kRecordEnd.size();
        KeyNode changes;
        TextError error;
        if (!parseHiveText("REGEDIT4\n\n" + std::string(rest.substr(0, length)), rootName, changes, error)) {
            seen.damaged = true;
            reportProblem("the settings journal " + path_ + " cannot be read from byte " +
                          std::to_string(seen.applied) + " on (" + error.reason + "); what it holds from there on is left out");
            break;
        }
        merge(root, std::move(changes));
        seen.applied += static_cast<off_t>(length);
        rest.remove_prefix(length);
    }
    return Followed::Current;
}

bool HiveJournal::add(mode_t mode, const std::string& keyPath, const NamedValue& value) {
    std::string record;
    appendSections(record, KeyNode{"", {value}, {}}, keyPath);
    if (!seen_.file) return start(mode, record);
    if (seen_.owner != Owner::ThisVersion || seen_.damaged || seen_.applied != seen_.size || seen_.size >= kFoldBytes) {
        return false;
    }
    return append(record);
}

std::string temporaryPathOf(const std::string& path) {
    return path + std::string(kTemporaryMark) + std::to_string(::getpid());
}

bool HiveJournal::start(mode_t mode, const std::string& record) {
    const std::string temporary = temporaryPathOf(path_);
    UniqueFd file(::open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file) return false;
    const std::string text = header_ + record;
    struct stat st{};
    const bool sync = writesNeedSync(file.get());
    const bool linked = ::fchmod(file.get(), mode) == 0 && writeAll(file.get(), text).ok() &&
                        (!sync || ::fdatasync(file.get()) == 0) && ::fstat(file.get(), &st) == 0 &&
                        ::link(temporary.c_str(), path_.c_str()) == 0;  // EEXIST where a journal is
    ::unlink(temporary.c_str());
    if (!linked) return false;
    seen_ = Seen();
    seen_.appending = UniqueFd(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
    seen_.file = std::move(file);
    seen_.inode = st.st_ino;
    seen_.size = seen_.applied = static_cast<off_t>(text.size());
    seen_.owner = Owner::ThisVersion;
    seen_.syncAppends = sync;
    return true;
}

bool HiveJournal::append(const std::string& record) {
    Seen& seen = seen_;
    if (!seen.appending) {
        UniqueFd file(::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW));
        struct stat st{};
        if (!file || ::fstat(file.get(), &st) != 0 || st.st_ino != seen.inode) return false;
        seen.syncAppends = writesNeedSync(file.get());
        seen.appending = std::move(file);
    }
    const int fd = seen.appending.get();
    if (!writeAll(fd, record).ok() || (seen.syncAppends && ::fdatasync(fd) != 0)) {
        // Nothing of a failed record may count: it is cut off again, and where even that fails
        // the journal takes nothing more, so that the next change folds it.
        if (::ftruncate(fd, seen.size) != 0) seen.damaged = true;
        return false;
    }
    seen.size += static_cast<off_t>(record.size());
    seen.applied = seen.size;
    return true;
}

void HiveJournal::removeVoid() {
    if (!seen_.file || seen_.owner == Owner::ThisVersion) return;
    ::unlink(path_.c_str());
    seen_ = Seen();
}

void HiveJournal::removeFile() {
    if (seen_.file) ::unlink(path_.c_str());
    seen_ = Seen();
}

}  // namespace platform
