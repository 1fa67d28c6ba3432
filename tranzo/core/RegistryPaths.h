/*
 * Names the keys and values under which settings, numbers and comparing dates are kept. Windowed
 * and silent mode have separate number and duplicate keys, so one mode's entries do not overwrite
 * the other's.
 */
#pragma once
// Keys of Tranzo's settings below HKEY_CURRENT_USER.
#include <string_view>

namespace tranzo {

inline constexpr std::string_view kCompany = "VEXLO";
inline constexpr std::string_view kApplication = "VEXLO Tranzo";

inline constexpr std::string_view kWindowedNumberKey = "Software\\Vexlo\\VEXLO Tranzo\\SaveInfo1";
inline constexpr std::string_view kSilentNumberKey = "Software\\Vexlo\\VEXLO Tranzo\\Silent\\SaveInfo";
inline constexpr std::string_view kNumberValue = "SaveNumber";

inline constexpr std::string_view kWindowedDuplicateKey = "Software\\Vexlo\\VEXLO Tranzo\\Duplicate";
inline constexpr std::string_view kSilentDuplicateKey = "Software\\Vexlo\\VEXLO Tranzo\\Silent\\Duplicate";

// readLanSettings opens this path directly.
inline constexpr std::string_view kIpConfigKey = "Software\\Vexlo\\VEXLO Tranzo\\IpConfig";

}  // namespace tranzo
