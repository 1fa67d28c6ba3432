#pragma once
// Which language's resources the user gets. VEXLO_LANG forces one; otherwise the first
// non-empty of LC_ALL, LC_MESSAGES and LANG decides, as for any other program's messages.
#include <span>
#include <string_view>

namespace platform {

struct LocaleVariables {
    std::string_view vexloLang;
    std::string_view lcAll;
    std::string_view lcMessages;
    std::string_view lang;
};

// The variables of this process's environment.
LocaleVariables localeVariables();

// The locale value that applies: the first non-empty of VEXLO_LANG, LC_ALL, LC_MESSAGES, LANG.
std::string_view effectiveLocale(const LocaleVariables& variables);

// The tag of `available` that serves `locale` ("de_DE.UTF-8@euro", "zh-TW", "ja"): the full
// tag first, then the table of a territory that writes the same way (zh_HK and zh_MO read
// zh_TW, zh_SG reads zh_CN), then the language alone, case-insensitively; "C" and "POSIX"
// mean English.
// `fallback` when none serves.
std::string_view matchLanguage(std::string_view locale, std::span<const std::string_view> available,
                               std::string_view fallback);

// The whole rule: matchLanguage(effectiveLocale(variables), ...). A forced language that no
// table serves gives `fallback`, not the locale's language.
std::string_view chooseLanguage(const LocaleVariables& variables, std::span<const std::string_view> available,
                                std::string_view fallback);

}  // namespace platform
