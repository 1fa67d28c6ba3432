/*
 * Picks the language table for a user from locale variables. chooseLanguage takes the first
 * non-empty variable and passes it to matchLanguage, which tries the full tag, then a related
 * territory, then the bare language, and ends at the fallback. Nothing is copied: results are
 * views into the environment, the tag list or the fallback.
 */
#include "platform/resources/Language.h"

#include <cstdlib>

#include "platform/text/Ascii.h"

namespace platform {
namespace {

// An unset variable becomes an empty view, so effectiveLocale skips unset and empty ones alike.
// The view points into the environment and must not be used after that variable is changed.
std::string_view env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// Equal ignoring ASCII case, with '-' and '_' alike ("zh-tw" serves "zh_TW").
bool sameTag(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] == '-' ? '_' : ascii::toLower(a[i]);
        const char y = b[i] == '-' ? '_' : ascii::toLower(b[i]);
        if (x != y) return false;
    }
    return true;
}

// "de_DE.UTF-8@euro" -> "de_DE": the code set and the modifier say nothing about the language.
std::string_view stripLocale(std::string_view locale) {
    return locale.substr(0, locale.find_first_of(".@"));
}

// Returns the candidate, not `tag`, so callers get the table's own spelling, which Resources later
// compares exactly.
std::string_view find(std::string_view tag, std::span<const std::string_view> available) {
    for (std::string_view candidate : available)
        if (sameTag(candidate, tag)) return candidate;
    return {};
}

// Territories that read another territory's script: Hong Kong and Macau use traditional
// Chinese as Taiwan does, Singapore simplified Chinese as the mainland does.
struct Alias {
    std::string_view tag, servedBy;
};
constexpr Alias kAliases[] = {{"zh_HK", "zh_TW"}, {"zh_MO", "zh_TW"}, {"zh_SG", "zh_CN"}};

}  // namespace

LocaleVariables localeVariables() {
    return {env("VEXLO_LANG"), env("LC_ALL"), env("LC_MESSAGES"), env("LANG")};
}

std::string_view effectiveLocale(const LocaleVariables& variables) {
    for (std::string_view value :
         {variables.vexloLang, variables.lcAll, variables.lcMessages, variables.lang})
        if (!value.empty()) return value;
    return {};
}

std::string_view matchLanguage(std::string_view locale, std::span<const std::string_view> available,
                               std::string_view fallback) {
    std::string_view tag = stripLocale(locale);
    // Tested after stripping, so "C.UTF-8" counts as "C" too.
    if (tag == "C" || tag == "POSIX") tag = "en";
    if (tag.empty()) return fallback;
    if (std::string_view exact = find(tag, available); !exact.empty()) return exact;
    // If the serving table is absent, the search goes on: "zh_HK" without "zh_TW" still tries
    // "zh".
    for (const Alias& alias : kAliases)
        if (sameTag(alias.tag, tag))
            if (std::string_view served = find(alias.servedBy, available); !served.empty()) return served;
    // "de_AT" becomes "de" here.
    const std::string_view language = tag.substr(0, tag.find_first_of("_-"));
    if (std::string_view general = find(language, available); !general.empty()) return general;
    return fallback;
}

std::string_view chooseLanguage(const LocaleVariables& variables, std::span<const std::string_view> available,
                                std::string_view fallback) {
    return matchLanguage(effectiveLocale(variables), available, fallback);
}

}  // namespace platform
