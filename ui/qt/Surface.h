#pragma once
// An owner-drawn control on the screen: it has the model paint it, through a Painter on Qt's
// QPainter, whenever Qt asks for its pixels.
#include <QWidget>

#include "ui/model/Dialog.h"
#include "ui/qt/Images.h"

namespace ui::qt {

class Surface : public QWidget {
public:
    Surface(Dialog& model, int id, const Images& images, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Dialog& model_;
    int id_;
    const Images& images_;
};

}  // namespace ui::qt
