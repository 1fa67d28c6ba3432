#include "pinovarescue/qt/QtBusyDisplay.h"

#include <QApplication>
#include <QScreen>

#include "ui/qt/DialogWidget.h"

namespace pinovarescue {

void QtBusyDisplay::waitCursor(bool on) {
    if (!on) return QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);  // shown before the call blocks
}

void QtBusyDisplay::begin(ui::Dialog& popup) {
    if (QWidget* window = desktop_.widgetOf(popup)) {
        window->hide();
        window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window->show();
        if (const QScreen* screen = window->screen() ? window->screen() : QApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        window->raise();
        window->repaint();
    }
    // The library call blocks the loop next: let the window system map and draw the pop-up first.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtBusyDisplay::end(ui::Dialog& popup) {
    if (QWidget* window = desktop_.widgetOf(popup)) window->hide();
}

}  // namespace pinovarescue
