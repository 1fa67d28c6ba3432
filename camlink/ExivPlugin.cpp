/*
 * Loads the date reader once and keeps the outcome for later callers, telling the notice why when
 * the plugin's entry cannot be had.
 */
#include <atomic>
#include <string>

#include "camlink/ExivDates.h"
#include "camlink/ProgramPlugin.h"

namespace camlink {
namespace {

std::atomic<void (*)(const std::string&)> missingNotice{nullptr};

const ExivReader* missing(const std::string& why) {
    if (auto notice = missingNotice.load()) notice(why);
    return nullptr;
}

const ExivReader* load() {
    std::string why;
    auto entry = reinterpret_cast<const ExivReader* (*)()>(
        programPluginEntry("pinova-exiv2.so", kExivPluginEntry, "date reader", why));
    return entry ? entry() : missing(why);
}

}  // namespace

void setExivMissingNotice(void (*notice)(const std::string& why)) { missingNotice.store(notice); }

const ExivReader* pluginExivReader() {
    // Initialised once even with several threads calling; a null result is kept too, so loading is
    // not retried.
    static const ExivReader* const reader = load();
    return reader;
}

}  // namespace camlink
