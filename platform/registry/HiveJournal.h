#pragma once
// The journal beside a hive file ("<file>.journal"): values set often are appended to it as
// REGEDIT4 sections instead of being written as a new hive file, and the next change that
// replaces the file folds them in.
//
// Its first line names the version of the hive file it continues (inode, size, modification
// time); a journal that names another version was left behind when that file was replaced and
// counts for nothing. Every write happens under the hive's lock:
// - a journal appears whole: header and first record are written beside it and linked into
//   place, only where no journal is, so nobody ever sees it without its header;
// - a record is appended and counts once its closing blank line is in, so a writer killed in
//   the middle leaves the value as it was;
// - a journal of this version is removed only right after the new hive file that holds what it
//   said was renamed into place; one that counts for nothing goes before anything is written.
// A follower keeps the journal it read open, so that its inode number cannot pass to a newer
// journal while it is trusted, and judges whose journal it is only from a complete first line.
#include <sys/types.h>

#include <string>

#include "platform/fs/UniqueFd.h"
#include "platform/registry/KeyTree.h"

namespace platform {

// Where this process writes the next version of the file at `path` before it renames it over
// that file: "<path>.tmp-<pid>".
inline constexpr std::string_view kTemporaryMark = ".tmp-";
std::string temporaryPathOf(const std::string& path);

// One process's view of the journal beside one version of a hive file.
class HiveJournal {
public:
    HiveJournal() = default;
    // The journal at `path` as it continues the hive file version `version`.
    HiveJournal(std::string path, std::string version);

    enum class Followed {
        Current,   // the tree holds every complete record of the journal
        Replaced,  // the journal the tree took records from is gone or another one: only a fresh
                   // read of the hive file gives the current tree
        Failed,    // the journal is there but cannot be read
    };
    // Applies to `root` (the hive file's version with what this object applied so far) what the
    // journal gained since the last call.
    Followed follow(std::string_view rootName, KeyNode& root);

    // Under the hive's lock, right after follow(): adds the value `value` of the key `keyPath`
    // (root name included) to the journal, starting one where none is; `mode` is the hive
    // file's. False when the journal cannot take it — it belongs to another version, ends in a
    // damaged or torn record, has grown past the size at which it is folded, or a write failed —
    // and then nothing of it is in the journal: the caller replaces the hive file instead.
    bool add(mode_t mode, const std::string& keyPath, const NamedValue& value);

    // Under the hive's lock, right after follow() and before anything is written: removes a
    // journal that counts for nothing (of another version, or whose first line is not complete,
    // which under the lock means it never will be), so that it cannot be taken for the journal
    // of a newer hive file that gets the inode number of the version it names.
    void removeVoid();

    // Under the hive's lock, after the new hive file replaced the version followed: removes
    // the journal seen by the last follow(), which the new file has folded in.
    void removeFile();

private:
    enum class Owner { Unknown, ThisVersion, Other };

    bool start(mode_t mode, const std::string& record);
    bool append(const std::string& record);

    // The journal file seen, as this process knows it.
    struct Seen {
        UniqueFd file;  // held open; none while no journal is there
        ino_t inode = 0;
        off_t size = 0;     // its size when last read
        off_t applied = 0;  // the bytes of it in the tree, header included
        Owner owner = Owner::Unknown;  // Unknown while its first line is not complete
        bool damaged = false;  // a record that does not parse: nothing from it on counts
        UniqueFd appending;    // open for appends by this process's changes
        bool syncAppends = false;
    };

    std::string path_;
    std::string header_;  // the first line of a journal that continues the version
    Seen seen_;
};

}  // namespace platform
