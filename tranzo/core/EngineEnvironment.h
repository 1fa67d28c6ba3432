#pragma once
// What a download run asks of its surroundings; tests give fixed answers or record the calls.
// Where a field is empty, the engine uses the system's.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs/DiskSync.h"
#include "tranzo/core/Naming.h"

namespace tranzo {

struct EngineEnvironment {
    std::function<CalendarDate()> today;                         // the local date
    std::function<std::uint64_t(const std::string&)> freeBytes;  // of a folder
    // Puts the files saved into the folders on the disk (platform::syncToDisk).
    std::function<platform::FileResult(const std::vector<std::string>&)> syncToDisk;
};

}  // namespace tranzo
