#pragma once
// The program's numbered texts in the user's language (English or Japanese).
#include <string_view>

namespace pinftpd {

inline constexpr unsigned kTextSocketLayerFailed = 110;

// The text of string `id`; empty when there is none.
std::string_view serverText(unsigned id);

}  // namespace pinftpd
