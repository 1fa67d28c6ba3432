#pragma once
// The Qt window of a model ShapedWindow: frameless, masked to its outline, painted by the
// model, with one masked widget per shaped child. Dragging a caption point moves the window
// through the window system; the window's place is handed back to the model as the window
// system reports it.
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "ui/model/ScreenInfo.h"
#include "ui/model/ShapedWindow.h"
#include "ui/qt/Images.h"

namespace ui::qt {

class ShapedChildWidget;

class ShapedWindowWidget final : public QWidget, private ShapedWindowView {
public:
    ShapedWindowWidget(ShapedWindow& model, const Images& images);
    ~ShapedWindowWidget() override;

    ShapedWindow& model() { return model_; }
    // The widget of a child; nullptr when the model has no child of that id.
    QWidget* childWidget(int id) const;
    // Runs the window until the model ends; the model is initialised first.
    int exec();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void windowChanged(ShapedChange change) override;
    void childChanged(ShapedChild& child, ChildChange change) override;
    void syncChildren();
    void syncTabOrder();
    void syncGeometry();
    void syncOutline();
    void shapeFinely();

    ShapedWindow& model_;
    const Images& images_;
    std::map<ShapedChild*, std::unique_ptr<ShapedChildWidget>> children_;
    std::function<void()> ended_;
    bool waitCursor_ = false;
    bool fineShape_ = false;  // the window system cuts the window to the doubled outline
};

// The primary screen as Qt sees it.
class QtScreenInfo final : public ScreenInfo {
public:
    std::optional<ScreenMetrics> primaryScreen() const override;
};

}  // namespace ui::qt
