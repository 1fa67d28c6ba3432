#include <dlfcn.h>

#include <atomic>
#include <string>

#include "camlink/ExivDates.h"
#include "platform/fs/Paths.h"

namespace camlink {
namespace {

std::atomic<void (*)(const std::string&)> missingNotice{nullptr};

const ExivReader* missing(const std::string& why) {
    if (auto notice = missingNotice.load()) notice(why);
    return nullptr;
}

const ExivReader* load() {
    const std::string path = platform::programFolder() + "/pinova-exiv2.so";
    void* plugin = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin) return missing(::dlerror());
    auto entry = reinterpret_cast<const ExivReader* (*)()>(::dlsym(plugin, kExivPluginEntry));
    if (!entry) return missing(path + " has no date reader");
    return entry();
}

}  // namespace

void setExivMissingNotice(void (*notice)(const std::string& why)) { missingNotice.store(notice); }

const ExivReader* pluginExivReader() {
    static const ExivReader* const reader = load();
    return reader;
}

}  // namespace camlink
