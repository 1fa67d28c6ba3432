#pragma once
// One line in Tranzo's log from a printf-style text (the log cuts it to 255 bytes).
// `source` names the part of the program ("DCCtrlSilent", "VexloTranzo", ...).
namespace tranzo {

[[gnu::format(printf, 3, 4)]] void trace(const char* source, int line, const char* format, ...);

}  // namespace tranzo
