#pragma once
// Access to the hive files. The process keeps each hive parsed in memory and reuses it while the
// file and its journal on disk are unchanged (two stats per call); every change happens under
// the hive's lock file and replaces the file whole, or, for a value set often, is appended to the
// hive's journal (platform/registry/HiveJournal.h), which the next whole-file change folds in.
#include <functional>
#include <string_view>

#include "platform/registry/KeyTree.h"

namespace platform {

// Runs `look` on the hive as it is on disk now.
RegStatus readHive(Hive hive, const std::function<RegStatus(const KeyNode& root)>& look);

// What a change does when the hive's folder does not exist yet.
enum class MissingFolder {
    NotFound,  // the hive is empty, so what is to be changed is not there
    Create,    // the change adds to the hive: make the folder
};

// Locks the hive, brings it up to date and runs `change`, which sets `changed` when it changed
// the tree and changes nothing when it fails. A changed tree is written to "<file>.tmp-<pid>" and
// renamed over the file before the lock is released. `change` must not call the store.
RegStatus changeHive(Hive hive, MissingFolder missing,
                     const std::function<RegStatus(KeyNode& root, bool& changed)>& change);

// Sets a value of the existing key `keyPath` like changeHive, appending the change to the hive's
// journal instead of replacing the file where the journal can take it.
RegStatus setValueOften(Hive hive, std::string_view keyPath, const NamedValue& value);

}  // namespace platform
