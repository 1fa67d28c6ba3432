/*
 * Passes each paint event to the model with the control's id and a painter for that event.
 */
#include "ui/qt/Surface.h"

#include "ui/qt/QtPainter.h"

namespace ui::qt {

Surface::Surface(Dialog& model, int id, const Images& images, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), images_(images) {}

void Surface::paintEvent(QPaintEvent*) {
    QtPainter painter(*this, images_);
    model_.paint(id_, painter);
}

}  // namespace ui::qt
