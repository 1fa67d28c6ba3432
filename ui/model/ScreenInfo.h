#pragma once
// What a window asks about the screen it appears on. The renderer answers from the window
// system; tests inject the screens they need.
#include <optional>

namespace ui {

struct ScreenMetrics {
    int width = 0;   // pixels
    int height = 0;
    int depth = 0;   // bits per pixel
};

class ScreenInfo {
public:
    // Nothing when no screen can be asked.
    virtual std::optional<ScreenMetrics> primaryScreen() const = 0;

protected:
    ~ScreenInfo() = default;
};

}  // namespace ui
