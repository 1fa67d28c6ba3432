/*
 * Shows a shaped window model and its children as masked Qt widgets, and carries changes both
 * ways. The model reports a change through windowChanged or childChanged, and the widgets read the
 * new value back from the model; Qt's mouse, key, close, move and visibility events go the other
 * way as calls on the model. Decisions stay with the model: a close request is only passed on, and
 * exec returns once the model has ended. Both the window and its children refer to their models
 * without owning them, so the models must outlive the widgets.
 */
#include "ui/qt/ShapedWindowWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include "ui/qt/QtPainter.h"

namespace ui::qt {
namespace {

QString qs(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QRegion qtRegion(const Region& region) {
    QRegion out;
    for (const PixelRect& r : region.rects()) out += QRect(r.x, r.y, r.width, r.height);
    return out;
}

// Buttons other than left and right give nothing, and the handlers then drop the event.
std::optional<MouseButton> buttonOf(Qt::MouseButton button) {
    if (button == Qt::LeftButton) return MouseButton::Left;
    if (button == Qt::RightButton) return MouseButton::Right;
    return std::nullopt;
}

PixelPoint pointOf(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

}  // namespace

// One shaped child on the screen.
class ShapedChildWidget final : public QWidget {
public:
    ShapedChildWidget(ShapedChild& child, const Images& images, QWidget* parent)
        : QWidget(parent), child_(child), images_(images) {
        // Without tracking, Qt sends moves only while a button is held, and the model would miss
        // the pointer passing over the child.
        setMouseTracking(true);
        setAttribute(Qt::WA_NoSystemBackground);
        // Keys stay with the window, whose keyPressEvent turns Enter and Escape into model calls.
        setFocusPolicy(Qt::NoFocus);
        // Each kind of change is applied once here to bring in the state the child already has;
        // later changes arrive one at a time through childChanged.
        sync(ChildChange::Place);
        sync(ChildChange::Outline);
        sync(ChildChange::Enabled);
        sync(ChildChange::Name);
        sync(ChildChange::Drops);
        show();
    }

    ShapedChild& child() { return child_; }

    void sync(ChildChange change) {
        switch (change) {
            case ChildChange::Place: {
                const PixelRect p = child_.place();
                setGeometry(p.x, p.y, p.width, p.height);
                break;
            }
            // The mask bounds the mouse as well as the pixels, so a click outside the outline goes
            // to what lies beneath.
            case ChildChange::Outline: setMask(qtRegion(child_.outline())); break;
            case ChildChange::Enabled: setEnabled(child_.enabled()); break;
            case ChildChange::Name:
                setToolTip(qs(child_.tooltip()));
                setAccessibleName(qs(child_.accessibleName()));
                break;
            case ChildChange::Drops: setAcceptDrops(child_.acceptsDrops()); break;
            case ChildChange::Paint: break;
        }
        // A repaint follows every kind of change, which is why Paint has nothing of its own to do
        // above.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QtPainter painter(*this, images_);
        child_.paint(painter);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // The event stays accepted, so a press on an enabled child doesn't travel up to the window
        // and start dragging it.
        if (const auto button = buttonOf(event->button())) child_.mouseDown(*button, pointOf(event));
    }
    // Qt reports a double click as press, release, double click, release: the second press comes
    // here and not to mousePressEvent.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (const auto button = buttonOf(event->button())) child_.mouseDoubleClick(*button, pointOf(event));
    }
    void mouseMoveEvent(QMouseEvent* event) override { child_.mouseMove(pointOf(event)); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (const auto button = buttonOf(event->button())) child_.mouseUp(*button, pointOf(event));
    }
    void leaveEvent(QEvent*) override { child_.mouseLeave(); }
    void dragEnterEvent(QDragEnterEvent* event) override {
        // Any URL lets the drag in; whether it names a local file is looked at on the drop.
        if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        std::vector<std::string> paths;
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
        // A drop of web links alone leaves the list empty, and the model isn't called.
        if (!paths.empty()) child_.filesDropped(paths);
        event->acceptProposedAction();
    }

private:
    ShapedChild& child_;
    const Images& images_;
};

namespace {

// Assistive technologies see a shaped child as the push button it is.
class ShapedChildAccessible final : public QAccessibleWidget {
public:
    explicit ShapedChildAccessible(ShapedChildWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        auto* w = static_cast<ShapedChildWidget*>(widget());
        if (t == QAccessible::Name) return qs(w->child().accessibleName());
        if (t == QAccessible::Description) return qs(w->child().tooltip());
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // The press goes straight to the model without a mouse event, so the disabled state, which
        // Qt enforces for the mouse, has to be checked here.
        if (name == pressAction() && widget()->isEnabled()) static_cast<ShapedChildWidget*>(widget())->child().press();
    }
};

QAccessibleInterface* accessibleFactory(const QString&, QObject* object) {
    // The class has no Q_OBJECT, so qobject_cast can't pick it out and dynamic_cast is used. Other
    // objects get nullptr and keep the interface Qt would give them.
    if (auto* w = dynamic_cast<ShapedChildWidget*>(object)) return new ShapedChildAccessible(w);
    return nullptr;
}

}  // namespace

ShapedWindowWidget::ShapedWindowWidget(ShapedWindow& model, const Images& images)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), model_(model), images_(images) {
    // Installed once for the process, however many windows are made.
    static const bool factoryInstalled = (QAccessible::installFactory(&accessibleFactory), true);
    (void)factoryInstalled;
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_NoSystemBackground);
    // The view is set before the model's present state is read, so a change made from here on
    // reaches this window.
    model_.setView(this);
    windowChanged(ShapedChange::Caption);
    windowChanged(ShapedChange::Icon);
    syncGeometry();
    syncOutline();
    syncChildren();
}

ShapedWindowWidget::~ShapedWindowWidget() {
    model_.setView(nullptr);
    // Override cursors belong to the whole application: one left behind would outlive this window.
    if (waitCursor_) QApplication::restoreOverrideCursor();
}

QWidget* ShapedWindowWidget::childWidget(int id) const {
    for (const auto& [child, widget] : children_)
        if (child->id() == id) return widget.get();
    return nullptr;
}

int ShapedWindowWidget::exec() {
    QEventLoop loop;
    // Set before initialize(), because the model may end there already. A quit() before exec() has
    // no effect, so ended() is asked as well; without that check the loop would run with nothing
    // left to stop it.
    ended_ = [&loop] { loop.quit(); };
    model_.initialize();
    if (!model_.ended()) loop.exec();
    // The function refers to the local loop and must be gone before this method returns.
    ended_ = nullptr;
    hide();
    return model_.result();
}

void ShapedWindowWidget::syncGeometry() {
    const PixelRect g = model_.geometry();
    // An empty model rectangle still gives a window of one by one pixel. The fixed size also keeps
    // the user from resizing it.
    setFixedSize(std::max(g.width, 1), std::max(g.height, 1));
    move(g.x, g.y);
}

void ShapedWindowWidget::syncOutline() {
    if (model_.outline()) setMask(qtRegion(*model_.outline()));
    else clearMask();
}

void ShapedWindowWidget::syncChildren() {
    std::map<ShapedChild*, std::unique_ptr<ShapedChildWidget>> kept;
    for (ShapedChild* child : model_.children()) {
        auto found = children_.find(child);
        // A child that stays keeps its widget, moved over from the old map; a new child gets one
        // made.
        kept[child] = found != children_.end() ? std::move(found->second)
                                               : std::make_unique<ShapedChildWidget>(*child, images_, this);
    }
    // Widgets still in the old map belong to children the model has dropped, and are deleted here.
    // Deleting a widget also takes it out of its Qt parent, so the window won't delete it a second
    // time.
    children_ = std::move(kept);
}

void ShapedWindowWidget::windowChanged(ShapedChange change) {
    switch (change) {
        case ShapedChange::Geometry: syncGeometry(); break;
        case ShapedChange::Outline: syncOutline(); break;
        case ShapedChange::Children: syncChildren(); break;
        case ShapedChange::Visibility: setVisible(model_.visible()); break;
        case ShapedChange::Minimized:
            if (model_.minimized()) showMinimized();
            else if (isMinimized()) showNormal();
            break;
        case ShapedChange::Foreground:
            if (isMinimized()) showNormal();
            show();
            raise();
            activateWindow();
            break;
        case ShapedChange::Caption:
            setWindowTitle(qs(model_.caption()));
            setAccessibleName(qs(model_.caption()));
            break;
        case ShapedChange::Icon: setWindowIcon(images_.icon(model_.icon())); break;
        case ShapedChange::Cursor:
            // Qt stacks override cursors, so each one set needs one restore. waitCursor_ remembers
            // whether this window has one set, and repeated notices don't add more.
            if (model_.waitCursor() && !waitCursor_) QApplication::setOverrideCursor(Qt::WaitCursor);
            else if (!model_.waitCursor() && waitCursor_) QApplication::restoreOverrideCursor();
            waitCursor_ = model_.waitCursor();
            break;
        case ShapedChange::Paint: update(); break;
        case ShapedChange::Ended:
            // Empty outside exec(), when there is no loop to stop.
            if (ended_) ended_();
            break;
    }
}

void ShapedWindowWidget::childChanged(ShapedChild& child, ChildChange change) {
    // A change to a child that has no widget is dropped; its widget reads the current state when
    // it is made.
    if (const auto found = children_.find(&child); found != children_.end()) found->second->sync(change);
}

void ShapedWindowWidget::paintEvent(QPaintEvent*) {
    QtPainter painter(*this, images_);
    model_.paint(painter);
}

void ShapedWindowWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // windowHandle() is null until the window has a native window, and only that can ask the
    // window system for a move.
    if (model_.hitTest(pointOf(event)) == HitArea::Caption && windowHandle()) windowHandle()->startSystemMove();
}

void ShapedWindowWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: model_.userEnter(); break;
        case Qt::Key_Escape: model_.userEscape(); break;
        default: QWidget::keyPressEvent(event);
    }
}

void ShapedWindowWidget::closeEvent(QCloseEvent* event) {
    // Qt would hide the window on an accepted close. Refusing it leaves the model to decide, and
    // if it ends, exec() does the hiding.
    event->ignore();
    model_.userClose();
}

void ShapedWindowWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Wayland tells no client where its window is: what Qt says there is no place at all.
    if (QGuiApplication::platformName() != "wayland") model_.placedAt(x(), y());
}

void ShapedWindowWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.userShown(true);
}

void ShapedWindowWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hide that comes with minimizing isn't reported as the user hiding the window; changeEvent
    // reports the minimize.
    if (!isMinimized()) model_.userShown(false);
}

void ShapedWindowWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) model_.userMinimize(isMinimized());
}

std::optional<ScreenMetrics> QtScreenInfo::primaryScreen() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    const QSize size = screen->size();
    // Qt gives the size in device-independent pixels: 3840 pixels across at a scale factor of 2
    // are reported as 1920.
    return ScreenMetrics{size.width(), size.height(), screen->depth()};
}

}  // namespace ui::qt
