#pragma once
// Which engine a log line comes from: its source name and the tag its texts begin with
// ("N" windowed, "S" silent).
namespace tranzo {

struct EngineLog {
    const char* source;
    const char* tag;
};

inline constexpr EngineLog kWindowedLog{"DcCtrl", "N"};
inline constexpr EngineLog kSilentLog{"DCCtrlSilent", "S"};

}  // namespace tranzo
