#include "platform/registry/HiveStore.h"

#include <errno.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <mutex>
#include <string_view>

#include "platform/fs/FdIo.h"
#include "platform/fs/PathNames.h"
#include "platform/fs/UniqueFd.h"
#include "platform/registry/FileIo.h"
#include "platform/registry/HiveJournal.h"
#include "platform/registry/HiveText.h"

namespace platform {
namespace {

// One version of a hive file. Writers replace the file by rename, so a new version is a new
// inode; the cache keeps the version it read open, so that its inode number cannot be handed to
// a newer version while the cache trusts it. Size and modification time catch edits in place.
// The journal's first line names a version by the same three.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileStamp of(const struct stat& st) { return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }
    bool operator==(const FileStamp& other) const {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
    std::string version() const {
        return std::to_string(inode) + ' ' + std::to_string(size) + ' ' + std::to_string(modified.tv_sec) + '.' +
               std::to_string(modified.tv_nsec);
    }
};

struct CachedHive {
    std::mutex mutex;  // guards everything below; held for the length of a call
    std::string path;
    bool current = false;  // root, stamp and status describe the file at `path` as last seen
    FileStamp stamp;
    mode_t mode = 0;
    UniqueFd pinned;
    KeyNode root;
    RegStatus status = RegStatus::Ok;  // IoError while the file cannot be parsed nor moved aside
    HiveJournal journal;  // beside the version in `stamp`, followed into `root` while status is Ok
    std::string leftOversSwept;  // the hive path whose writers' left-overs were looked for

    void use(const std::string& hivePath) {
        if (hivePath == path) return;
        path = hivePath;
        forget();
    }
    void forget() {
        current = false;
        pinned.reset();
        root = {};
        journal = HiveJournal();
    }
    std::string journalPath() const { return path + ".journal"; }
    void stampWith(const struct stat& st) {
        stamp = FileStamp::of(st);
        journal = HiveJournal(journalPath(), stamp.version());
    }
    void remember(KeyNode tree, const struct stat& st, UniqueFd file, RegStatus result) {
        root = std::move(tree);
        stampWith(st);
        mode = st.st_mode & 07777;
        pinned = std::move(file);
        status = result;
        current = true;
    }
    void rememberMissing() {
        root = {};
        stamp = {};
        pinned.reset();
        status = RegStatus::Ok;
        journal = HiveJournal();
        current = true;
    }
};

CachedHive& cacheOf(Hive hive) {
    static CachedHive caches[2];
    return caches[hive == Hive::CurrentUser ? 0 : 1];
}

RegStatus statusOf(int error) {
    switch (error) {
        case ENOENT: return RegStatus::NotFound;
        case EACCES:
        case EPERM:
        case EROFS: return RegStatus::AccessDenied;
        default: return RegStatus::IoError;
    }
}

// The user's hive is private to the user; the machine's is readable by everyone.
mode_t newFileMode(Hive hive) { return hive == Hive::CurrentUser ? 0600 : 0644; }
mode_t newFolderMode(Hive hive) { return hive == Hive::CurrentUser ? 0700 : 0755; }

// Moves an unreadable hive aside as <file>.corrupt-<local time>, never over an earlier one.
bool moveAside(const std::string& path, std::string& movedTo) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".corrupt-" + when;
    movedTo = base;
    struct stat st{};
    for (int n = 2; ::lstat(movedTo.c_str(), &st) == 0; ++n) movedTo = base + '-' + std::to_string(n);
    return ::rename(path.c_str(), movedTo.c_str()) == 0;
}

// The hive's advisory lock on "<file>.lock", held while the object lives.
class HiveLock {
public:
    RegStatus acquire(const std::string& hivePath, Hive hive, MissingFolder missing) {
        const std::string lockPath = hivePath + ".lock";
        for (;;) {
            file_ = UniqueFd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
            if (file_) break;
            if (errno != ENOENT || missing == MissingFolder::NotFound) return statusOf(errno);
            if (!makeParentFolders(hivePath, newFolderMode(hive))) return statusOf(errno);
            missing = MissingFolder::NotFound;
        }
        while (::flock(file_.get(), LOCK_EX) != 0) {
            if (errno != EINTR) return statusOf(errno);
        }
        return RegStatus::Ok;
    }

private:
    UniqueFd file_;
};

// Brings the cache up to date with the file and its journal. Moving a corrupt file aside needs
// the hive lock, which the caller may already hold (`locked`).
//
// The journal is looked at before the file: a journal that counts is removed, and one that
// names a newer version appears, only after the file it continues was replaced, so what the
// journal showed belongs to the version that the file's stat still finds afterwards.
RegStatus refresh(CachedHive& cache, Hive hive, bool locked) {
    if (cache.current && cache.stamp.exists && cache.status == RegStatus::Ok) {
        const HiveJournal::Followed followed = cache.journal.follow(hiveName(hive), cache.root);
        if (followed == HiveJournal::Followed::Failed) return RegStatus::IoError;
        if (followed == HiveJournal::Followed::Replaced) cache.forget();
    }
    struct stat st{};
    if (::stat(cache.path.c_str(), &st) != 0) {
        if (errno != ENOENT) return statusOf(errno);
        if (!cache.current || cache.stamp.exists) cache.rememberMissing();
        return RegStatus::Ok;
    }
    if (cache.current && cache.stamp == FileStamp::of(st)) {
        cache.mode = st.st_mode & 07777;  // a chmod changes neither size nor modification time
        return cache.status;
    }

    UniqueFd file(::open(cache.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) return errno == ENOENT ? refresh(cache, hive, locked) : statusOf(errno);  // ENOENT: just replaced
    std::string text;
    if (::fstat(file.get(), &st) != 0 || !readToEnd(file.get(), text).ok()) return RegStatus::IoError;
    KeyNode root;
    TextError error;
    if (parseHiveText(text, hiveName(hive), root, error)) {
        cache.remember(std::move(root), st, std::move(file), RegStatus::Ok);
        const HiveJournal::Followed followed = cache.journal.follow(hiveName(hive), cache.root);
        struct stat now{};
        if (followed == HiveJournal::Followed::Current && ::stat(cache.path.c_str(), &now) == 0 &&
            FileStamp::of(now) == cache.stamp) {
            return RegStatus::Ok;
        }
        cache.forget();
        // Replaced, or gone with the file: a writer folded the journal into a newer file meanwhile.
        return followed == HiveJournal::Followed::Failed ? RegStatus::IoError : refresh(cache, hive, locked);
    }

    const std::string problem = "the settings file " + cache.path + " cannot be read (line " +
                                std::to_string(error.line) + ": " + error.reason + ")";
    int failure = 0;
    if (!locked) {
        HiveLock lock;
        const RegStatus status = lock.acquire(cache.path, hive, MissingFolder::NotFound);
        if (status == RegStatus::Ok) return refresh(cache, hive, true);
        failure = errno;
    } else if (std::string movedTo; moveAside(cache.path, movedTo)) {
        reportProblem(problem + "; it was moved aside to " + movedTo + " and the settings start empty");
        return refresh(cache, hive, locked);
    } else {
        failure = errno;
    }
    reportProblem(problem + " and cannot be moved aside (" + std::strerror(failure) + "); it is left as it is");
    cache.remember({}, st, std::move(file), RegStatus::IoError);
    return RegStatus::IoError;
}

// Replaces the hive file with the cache's tree: written beside it, then renamed over it, so that
// readers see the old or the new file whole. The folder is not synced: the rename's own
// durability only decides which of the two a crash leaves. The tree holds what the journal
// said, so the journal goes once the new file is in place.
RegStatus commit(CachedHive& cache, Hive hive) {
    const std::string text = hiveText(cache.root, hiveName(hive));
    const std::string temporary = temporaryPathOf(cache.path);
    UniqueFd file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file) return statusOf(errno);
    const mode_t mode = cache.stamp.exists ? cache.mode : newFileMode(hive);
    int failure = ::fchmod(file.get(), mode) != 0 ? errno : writeAll(file.get(), text).error;
    if (failure == 0 && writesNeedSync(file.get()) && ::fdatasync(file.get()) != 0) failure = errno;
    if (failure == 0 && ::rename(temporary.c_str(), cache.path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        return failure == ENOENT ? RegStatus::IoError : statusOf(failure);
    }
    cache.journal.removeFile();  // before the old version's inode is let go
    struct stat st{};
    if (::fstat(file.get(), &st) != 0) {
        cache.forget();  // written; the next call reads it back
        return RegStatus::Ok;
    }
    cache.stampWith(st);
    cache.mode = mode;
    cache.pinned = std::move(file);
    return RegStatus::Ok;
}

// Removes the files "<path>.tmp-<pid>" (temporaryPathOf) that writers killed before their
// rename left behind; the caller holds the hive lock, under which every writer makes its file,
// and a writer whose process still runs is never touched. Nothing but that pattern, of this
// user, is removed.
void removeLeftOvers(const std::string& path) {
    const PathParts parts = splitPath(path);
    const std::string folder = parts.folder.empty() ? "." : parts.folder;
    const std::string prefix = parts.baseName + parts.extension + std::string(kTemporaryMark);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(std::string(digits)));
        const std::string leftOver = joinPath(folder, name);
        struct stat st{};
        if (pid <= 0 || ::lstat(leftOver.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // its writer may still run
        ::unlink(leftOver.c_str());
    }
    ::closedir(dir);
}

// Runs `work` on the cache under the hive's lock, the cache brought up to date first.
RegStatus underLock(Hive hive, MissingFolder missing, const std::function<RegStatus(CachedHive& cache)>& work) {
    CachedHive& cache = cacheOf(hive);
    std::lock_guard guard(cache.mutex);
    cache.use(hiveFile(hive));
    HiveLock lock;
    if (const RegStatus status = lock.acquire(cache.path, hive, missing); status != RegStatus::Ok) return status;
    if (cache.leftOversSwept != cache.path) {  // once per process and hive file
        removeLeftOvers(cache.path);
        removeLeftOvers(cache.journalPath());
        cache.leftOversSwept = cache.path;
    }
    if (const RegStatus status = refresh(cache, hive, true); status != RegStatus::Ok) return status;
    if (cache.stamp.exists) {
        cache.journal.removeVoid();
    } else {
        ::unlink(cache.journalPath().c_str());  // with no hive file any journal is void
    }
    return work(cache);
}

RegStatus commitChanged(CachedHive& cache, Hive hive) {
    const RegStatus written = commit(cache, hive);
    if (written != RegStatus::Ok) cache.forget();  // the tree holds a change that the file does not
    return written;
}

}  // namespace

RegStatus readHive(Hive hive, const std::function<RegStatus(const KeyNode& root)>& look) {
    CachedHive& cache = cacheOf(hive);
    std::lock_guard guard(cache.mutex);
    cache.use(hiveFile(hive));
    const RegStatus status = refresh(cache, hive, false);
    return status == RegStatus::Ok ? look(cache.root) : status;
}

RegStatus changeHive(Hive hive, MissingFolder missing,
                     const std::function<RegStatus(KeyNode& root, bool& changed)>& change) {
    return underLock(hive, missing, [&](CachedHive& cache) {
        bool changed = false;
        const RegStatus status = change(cache.root, changed);
        return status != RegStatus::Ok || !changed ? status : commitChanged(cache, hive);
    });
}

RegStatus setValueOften(Hive hive, std::string_view keyPath, const NamedValue& value) {
    std::vector<std::string_view> names;
    if (!splitKeyPath(keyPath, names)) return RegStatus::BadArgument;
    return underLock(hive, MissingFolder::NotFound, [&](CachedHive& cache) {
        KeyNode* key = findKey(cache.root, names);
        if (!key) return RegStatus::NotFound;
        if (!key->setValue(value.name, value.value)) return RegStatus::Ok;
        const std::string path = std::string(hiveName(hive)) + '\\' + std::string(keyPath);
        if (cache.stamp.exists && cache.journal.add(cache.mode, path, value)) return RegStatus::Ok;
        return commitChanged(cache, hive);
    });
}

}  // namespace platform
