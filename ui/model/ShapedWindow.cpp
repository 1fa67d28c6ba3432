/*
 * Holds the state of a frameless window and tells an attached view which aspect changed; the view
 * reads the new value back through the getters. Program calls store first and notify afterwards,
 * while the user... calls store what the window system has already done and leave the view alone.
 * Without a view the state is simply kept.
 */
#include "ui/model/ShapedWindow.h"

#include <algorithm>

namespace ui {

void ShapedWindow::initialize() {
    if (initialized_) return;
    initialized_ = true;
    onInitialize();
}

void ShapedWindow::end(int result) {
    if (ended_) return;
    ended_ = true;
    result_ = result;
    changed(ShapedChange::Ended);
}

void ShapedWindow::move(int x, int y) {
    geometry_.x = x, geometry_.y = y;
    changed(ShapedChange::Geometry);
}

void ShapedWindow::resize(int width, int height) {
    geometry_.width = width, geometry_.height = height;
    changed(ShapedChange::Geometry);
}

void ShapedWindow::setOutline(std::optional<Region> outline, std::optional<Region> doubled) {
    outline_ = std::move(outline);
    // A doubled outline is kept only beside a plain one, so clearing the outline clears both.
    doubledOutline_ = outline_ ? std::move(doubled) : std::nullopt;
    changed(ShapedChange::Outline);
}

void ShapedWindow::setCaption(std::string caption) {
    caption_ = std::move(caption);
    changed(ShapedChange::Caption);
}

void ShapedWindow::setIcon(unsigned iconId) {
    icon_ = iconId;
    changed(ShapedChange::Icon);
}

void ShapedWindow::show(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    changed(ShapedChange::Visibility);
    onShown(visible);
}

void ShapedWindow::setMinimized(bool minimized) {
    if (minimized_ == minimized) return;
    minimized_ = minimized;
    changed(ShapedChange::Minimized);
}

void ShapedWindow::bringToFront() {
    // Both calls return early when nothing changes; the Foreground notice goes out regardless.
    setMinimized(false);
    show(true);
    changed(ShapedChange::Foreground);
}

void ShapedWindow::addChild(ShapedChild& child) {
    children_.push_back(&child);
    changed(ShapedChange::Children);
}

void ShapedWindow::removeChild(ShapedChild& child) {
    // Children are held as bare pointers and not deleted here, so a child must be removed before
    // it dies.
    children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
    changed(ShapedChange::Children);
}

void ShapedWindow::childChanged(ShapedChild& child, ChildChange change) {
    if (view_) view_->childChanged(child, change);
}

void ShapedWindow::userShown(bool shown) {
    // Drops the echo of the program's own show(), which stored the state already.
    if (visible_ == shown) return;
    visible_ = shown;
    onShown(shown);
}

void ShapedWindow::userMinimize(bool minimized) { minimized_ = minimized; }

void ShapedWindow::setWaitCursor(int step) {
    waitCursor_ += step;
    // Wait cursors nest: steps +1, +1, -1, -1 count 1, 2, 1, 0, and just the first and last
    // notify.
    if ((step > 0 && waitCursor_ == 1) || (step < 0 && waitCursor_ == 0)) changed(ShapedChange::Cursor);
}

}  // namespace ui
