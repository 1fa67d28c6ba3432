/*
 * Finds the wizard's INI file and scans it line by line for the removal mode, matching section and
 * key regardless of case and treating a missing file as empty.
 */
#include "pinovarescue/core/RescueIni.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string_view>

#include "platform/fs/PathNames.h"
#include "platform/text/Ascii.h"
#include "rescuelibs/common/SystemRoot.h"

namespace pinovarescue {
namespace {

using platform::ascii::equalsNoCase;
using platform::ascii::trimLine;

}  // namespace

std::string iniFilePath() {
    std::string folder(4096, '\0');
    // When the current folder cannot be read or does not fit the buffer, the bare file name stays
    // relative.
    if (!::getcwd(folder.data(), folder.size())) return kIniFileName;
    folder.resize(folder.find('\0'));
    return platform::joinPath(folder, kIniFileName);
}

int readRemovalMode(const std::string& path) {
    std::istringstream in(rescue::readTextFile(path).value_or(""));
    std::string raw;
    bool inSection = false;
    while (std::getline(in, raw)) {
        const std::string_view line = trimLine(raw);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // A header without its closing bracket also ends the section before it.
            inSection = close != std::string_view::npos && equalsNoCase(trimLine(line.substr(1, close - 1)), "action_mode");
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos || !equalsNoCase(trimLine(line.substr(0, equals)), "del_driver"))
            continue;
        const std::string value(trimLine(line.substr(equals + 1)));
        // strtol stops at the first character after the digits, so "2 ; clear" gives 2; the first
        // matching key wins.
        return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
    }
    return 0;
}

}  // namespace pinovarescue
