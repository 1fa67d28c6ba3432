#pragma once
// Whether a window fits the small screens it must fit: 1366 x 768 at scale 1, and 2560 x 1440
// at scale 2 (1280 x 720 in the window's pixels), with room for the window manager's frame.
#include <QSize>
#include <QWidget>

namespace ui::qt::test {

inline bool fitsSmallScreens(const QWidget& window) {
    constexpr int kFrame = 40;  // title bar and borders a window manager may add
    const QSize size = window.frameGeometry().size().expandedTo(window.size()) + QSize(0, kFrame);
    return size.width() <= 1280 && size.height() <= 720;
}

}  // namespace ui::qt::test
