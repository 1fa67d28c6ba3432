/*
 * Shows a model ShapedWindow as a frameless Qt window and keeps the two in step. Changes in the
 * model arrive through windowChanged and childChanged, which read the model's state again and
 * apply it to the widgets; Qt's input and window events go the other way, as calls on the model,
 * which decides what follows. The view is registered in the constructor and taken back in the
 * destructor. A modal run adds an event loop of its own, which the model's Ended report quits.
 * Accessibility interfaces describe the same window and buttons to assistive technologies.
 */
#include "ui/qt/ShapedWindowWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>
#include <QUrl>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "ui/qt/QtPainter.h"

namespace ui::qt {
namespace {

QString qs(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QRegion qtRegion(const Region& region) {
    QRegion out;
    for (const PixelRect& r : region.rects()) out += QRect(r.x, r.y, r.width, r.height);
    return out;
}

// Buttons other than left and right give nullopt, and the child's mouse handlers then drop the
// event.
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
        // Without tracking, Qt reports moves only while a button is held, and the child would not
        // hear of the pointer passing over it.
        setMouseTracking(true);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::StrongFocus);  // Tab reaches every enabled button
        // The first state is loaded through the same code that applies later changes, so both
        // paths give the same result.
        sync(ChildChange::Place);
        sync(ChildChange::Outline);
        sync(ChildChange::Enabled);
        sync(ChildChange::Name);
        sync(ChildChange::Drops);
        // A widget added to a parent that is already visible stays hidden until it is shown
        // itself.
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
            case ChildChange::Outline: setMask(qtRegion(child_.outline())); break;
            case ChildChange::Enabled: setEnabled(child_.enabled()); break;
            case ChildChange::Name:
                setToolTip(qs(child_.tooltip()));
                setAccessibleName(qs(child_.accessibleName()));
                break;
            case ChildChange::Drops: setAcceptDrops(child_.acceptsDrops()); break;
            // Paint has no state to copy; the update() after the switch serves it along with the
            // other changes.
            case ChildChange::Paint: break;
        }
        update();
    }

    // Pressed by an assistive technology: after its call has been answered, since a press
    // may open a menu or a dialog that waits for the user.
    void pressLater() {
        // Enabled is tested when the queued call runs, because the button may have been disabled
        // since. Qt drops the call if the widget is destroyed first.
        QMetaObject::invokeMethod(this, [this] { if (isEnabled()) child_.press(); }, Qt::QueuedConnection);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        {
            QtPainter painter(*this, images_, false);  // the window shows where a doubled face is see-through
            child_.paint(painter);
        }
        // The block above has ended its painter by now: a widget can have one active painter at a
        // time, and paintFocusRing opens another.
        if (hasFocus() && ringShown_) paintFocusRing();
    }
    // The ring shows where the keyboard brought the focus, not on the button a window that
    // comes to the front focuses by itself.
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        ringShown_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                     event->reason() == Qt::ShortcutFocusReason;
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // Auto-repeat is excluded so that holding the key down presses the button once.
        if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat()) {
            // Using the key shows that the keyboard is in use, so the ring appears even if the
            // focus came with a click or with the window.
            ringShown_ = true;
            update();
            child_.press();
            return;
        }
        // The base class leaves the event ignored, so a key such as Escape goes on to the window's
        // keyPressEvent.
        QWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (const auto button = buttonOf(event->button())) child_.mouseDown(*button, pointOf(event));
    }
    // Qt sends this in place of the second press, so the model sees down, up, double click, up.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (const auto button = buttonOf(event->button())) child_.mouseDoubleClick(*button, pointOf(event));
    }
    void mouseMoveEvent(QMouseEvent* event) override { child_.mouseMove(pointOf(event)); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (const auto button = buttonOf(event->button())) child_.mouseUp(*button, pointOf(event));
    }
    void leaveEvent(QEvent*) override { child_.mouseLeave(); }
    void dragEnterEvent(QDragEnterEvent* event) override {
        // Qt delivers no drop after an enter that was not accepted, so drags without URLs end
        // here.
        if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        // Only local files are passed on. A drop of two files and a web address gives two paths;
        // one of web addresses alone does not reach the child.
        std::vector<std::string> paths;
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
        if (!paths.empty()) child_.filesDropped(paths);
        event->acceptProposedAction();
    }

private:
    // A band along the inside of the button's outline, so that the ring follows its shape.
    void paintFocusRing() {
        constexpr int kWidth = 2;
        // An empty mask means that the widget is not cut, so its whole rectangle is the shape.
        const QRegion shape = mask().isEmpty() ? QRegion(rect()) : mask();
        // Intersecting the shape with its four shifted copies shrinks it by kWidth. A 100 by 30
        // rectangle leaves columns 2 to 97 and rows 2 to 27, and subtracting that from the shape
        // gives a band two pixels wide.
        QRegion inner = shape;
        for (const QPoint step : {QPoint(kWidth, 0), QPoint(-kWidth, 0), QPoint(0, kWidth), QPoint(0, -kWidth)})
            inner &= shape.translated(step);
        QPainter painter(this);
        painter.setClipRegion(shape.subtracted(inner));
        painter.fillRect(rect(), palette().color(QPalette::Highlight));
    }

    ShapedChild& child_;
    const Images& images_;
    bool ringShown_ = false;
};

namespace {

// Assistive technologies see a shaped child as the push button it is.
class ShapedChildAccessible final : public QAccessibleWidget {
public:
    explicit ShapedChildAccessible(ShapedChildWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        // The cast holds because the constructor accepts no other widget type. Name and
        // description are read from the model at each query.
        auto* w = static_cast<ShapedChildWidget*>(widget());
        if (t == QAccessible::Name) return qs(w->child().accessibleName());
        if (t == QAccessible::Description) return qs(w->child().tooltip());
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // Other action names are ignored. The press is queued, not made here, so the caller gets
        // its answer at once.
        if (name == pressAction() && widget()->isEnabled()) static_cast<ShapedChildWidget*>(widget())->pressLater();
    }
};

// The window is a frame named by its caption. A popup menu open over it counts among its
// children, so that an assistive technology finds it in the tree and not only by its events.
class ShapedWindowAccessible final : public QAccessibleWidget {
public:
    explicit ShapedWindowAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
    // childCount, child and indexOfChild must agree on the menu's place, which is after the real
    // children: with three buttons, the menu has index 3 and the count is 4.
    int childCount() const override { return QAccessibleWidget::childCount() + (openMenu() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override {
        if (QMenu* menu = openMenu(); menu && index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(menu);
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (QMenu* menu = openMenu(); menu && child && child->object() == menu) return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    // The active popup belongs to the whole application; one that is not a QMenu gives nullptr and
    // adds no child.
    static QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
};

// The widget classes have no Q_OBJECT, so the class name Qt passes cannot tell them apart; the
// casts look at the real type. For other objects nullptr lets Qt go on looking.
QAccessibleInterface* accessibleFactory(const QString&, QObject* object) {
    if (auto* w = dynamic_cast<ShapedChildWidget*>(object)) return new ShapedChildAccessible(w);
    if (auto* w = dynamic_cast<ShapedWindowWidget*>(object)) return new ShapedWindowAccessible(w);
    return nullptr;
}

}  // namespace

ShapedWindowWidget::ShapedWindowWidget(ShapedWindow& model, const Images& images)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), model_(model), images_(images) {
    // The static's initialiser runs once per process, however many windows are made.
    static const bool factoryInstalled = (QAccessible::installFactory(&accessibleFactory), true);
    (void)factoryInstalled;
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_NoSystemBackground);
    // Registered before the state is read below, so that a change reported meanwhile still reaches
    // this widget.
    model_.setView(this);
    windowChanged(ShapedChange::Caption);
    windowChanged(ShapedChange::Icon);
    syncGeometry();
    syncOutline();
    syncChildren();
}

ShapedWindowWidget::~ShapedWindowWidget() {
    model_.setView(nullptr);
    // Override cursors are stacked for the whole application; one left behind would outlast the
    // window.
    if (waitCursor_) QApplication::restoreOverrideCursor();
}

QWidget* ShapedWindowWidget::childWidget(int id) const {
    for (const auto& [child, widget] : children_)
        if (child->id() == id) return widget.get();
    return nullptr;
}

int ShapedWindowWidget::exec() {
    QEventLoop loop;
    // Set before initialize(), which may already show the window or end the model.
    ended_ = [&loop] { loop.quit(); };
    model_.initialize();
    // A quit() before the loop runs has no effect, so a model that ended during initialize() has
    // to be caught here or the loop would wait on.
    if (!model_.ended()) loop.exec();
    // The callback refers to the local loop and must not outlive it.
    ended_ = nullptr;
    hide();
    return model_.result();
}

void ShapedWindowWidget::syncGeometry() {
    const PixelRect g = model_.geometry();
    // A model size of 0 by 0 becomes 1 by 1. The fixed size also keeps the user from resizing the
    // window.
    setFixedSize(std::max(g.width, 1), std::max(g.height, 1));
    move(g.x, g.y);
}

void ShapedWindowWidget::syncOutline() {
    if (model_.outline()) setMask(qtRegion(*model_.outline()));
    else clearMask();
    // This comes after the mask, because setMask gives the window Qt's whole-pixel shape and the
    // finer one has to replace it.
    shapeFinely();
}

// Qt cuts a window to its mask in whole pixels, which a screen of two device pixels per pixel
// shows as steps of two. On X11 the window is cut to the doubled outline itself instead.
void ShapedWindowWidget::shapeFinely() {
    // An early return below leaves Qt's mask in force, and paintEvent then paints with the
    // underlay.
    fineShape_ = false;
    // Qt answers for the X11 interface on every platform of a build that has one: only the
    // xcb platform has a connection behind it.
    if (QGuiApplication::platformName() != "xcb" || !model_.doubledOutline() || devicePixelRatioF() != 2.0 ||
        !testAttribute(Qt::WA_WState_Created))
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    std::vector<xcb_rectangle_t> rects;
    // The shape request counts in device pixels, as the doubled outline does at this ratio, so the
    // rectangles need no scaling.
    for (const PixelRect& r : model_.doubledOutline()->rects())
        rects.push_back({static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y), static_cast<std::uint16_t>(r.width),
                         static_cast<std::uint16_t>(r.height)});
    xcb_connection_t* const connection = x11->connection();
    // SO_SET replaces the present shape instead of adding to it, and UNSORTED promises nothing
    // about the order of the rectangles.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         static_cast<xcb_window_t>(winId()), 0, 0, static_cast<std::uint32_t>(rects.size()), rects.data());
    // xcb buffers requests; without the flush the new shape could wait for some later traffic.
    xcb_flush(connection);
    fineShape_ = true;
}

void ShapedWindowWidget::syncChildren() {
    std::map<ShapedChild*, std::unique_ptr<ShapedChildWidget>> kept;
    for (ShapedChild* child : model_.children()) {
        auto found = children_.find(child);
        // Children that stay keep their widgets, and with them focus and ring state. Going from A
        // and B to B and C, B's widget is moved over, C's is made, and A's is destroyed when the
        // map is replaced below.
        kept[child] = found != children_.end() ? std::move(found->second)
                                               : std::make_unique<ShapedChildWidget>(*child, images_, this);
    }
    children_ = std::move(kept);
    syncTabOrder();
}

// Tab goes through the buttons as they are read: row by row, left to right in a row.
void ShapedWindowWidget::syncTabOrder() {
    std::vector<QWidget*> order;
    // The map is ordered by pointer, which says nothing about the position on the screen, hence
    // the sort.
    for (const auto& [child, widget] : children_) order.push_back(widget.get());
    const auto before = [](const QWidget* a, const QWidget* b) {
        const QRect ra = a->geometry(), rb = b->geometry();
        // Two buttons share a row when their heights overlap: rows 10 to 29 and 20 to 39 do, so
        // the left edge decides; 10 to 29 and 30 to 49 do not.
        const bool sameRow = ra.top() <= rb.bottom() && rb.top() <= ra.bottom();
        return sameRow ? ra.left() < rb.left() : ra.top() < rb.top();
    };
    // Few buttons, and "same row" is no strict order: a plain insertion sort.
    for (std::size_t i = 1; i < order.size(); ++i)
        for (std::size_t j = i; j > 0 && before(order[j], order[j - 1]); --j) std::swap(order[j], order[j - 1]);
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void ShapedWindowWidget::windowChanged(ShapedChange change) {
    switch (change) {
        case ShapedChange::Geometry: syncGeometry(); break;
        case ShapedChange::Outline: syncOutline(); break;
        case ShapedChange::Children: syncChildren(); break;
        case ShapedChange::Visibility: setVisible(model_.visible()); break;
        case ShapedChange::Minimized:
            // showNormal is called only on a minimized window, so a report that changes nothing
            // does not disturb one that is hidden or already normal.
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
            // waitCursor_ records whether this window has pushed a cursor, so a repeated report
            // neither pushes a second nor removes someone else's.
            if (model_.waitCursor() && !waitCursor_) QApplication::setOverrideCursor(Qt::WaitCursor);
            else if (!model_.waitCursor() && waitCursor_) QApplication::restoreOverrideCursor();
            waitCursor_ = model_.waitCursor();
            break;
        case ShapedChange::Paint: update(); break;
        case ShapedChange::Ended:
            // Empty outside exec(), where there is no loop to quit.
            if (ended_) ended_();
            break;
    }
}

void ShapedWindowWidget::childChanged(ShapedChild& child, ChildChange change) {
    if (const auto found = children_.find(&child); found != children_.end()) found->second->sync(change);
    // A moved button may now be read in another place, so the Tab chain is built again.
    if (change == ChildChange::Place) syncTabOrder();
}

void ShapedWindowWidget::paintEvent(QPaintEvent*) {
    QtPainter painter(*this, images_, !fineShape_);
    model_.paint(painter);
}

void ShapedWindowWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The window system takes over the drag, and the new place comes back through moveEvent. There
    // is no window handle before the native window exists.
    if (model_.hitTest(pointOf(event)) == HitArea::Caption && windowHandle()) windowHandle()->startSystemMove();
}

void ShapedWindowWidget::keyPressEvent(QKeyEvent* event) {
    // Keys arrive here when the window itself has the focus or the focused button has passed them
    // on.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: model_.userEnter(); break;
        case Qt::Key_Escape: model_.userEscape(); break;
        default: QWidget::keyPressEvent(event);
    }
}

void ShapedWindowWidget::closeEvent(QCloseEvent* event) {
    // Qt would hide the window on an accepted close; ignoring it leaves the decision to the model,
    // which reports any change back through windowChanged.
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
    shapeFinely();  // the native window exists now
    model_.userShown(true);
}

void ShapedWindowWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hide that comes from minimizing is not reported as hidden; changeEvent tells the model
    // about that state.
    if (!isMinimized()) model_.userShown(false);
}

void ShapedWindowWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) model_.userMinimize(isMinimized());
}

std::optional<ScreenMetrics> QtScreenInfo::primaryScreen() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    // QScreen's size is in device-independent pixels: a screen 3840 device pixels wide at a ratio
    // of 2 gives 1920.
    const QSize size = screen->size();
    return ScreenMetrics{size.width(), size.height(), screen->depth()};
}

}  // namespace ui::qt
