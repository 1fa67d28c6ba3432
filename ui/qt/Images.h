#pragma once
// Pictures of the program's resources as Qt pixmaps: whole images, cells of image strips,
// with their see-through colour masked out.
#include <QIcon>
#include <QPixmap>

#include "platform/resources/Resources.h"
#include "ui/model/Control.h"

namespace ui::qt {

class Images {
public:
    explicit Images(const platform::Resources* resources) : resources_(resources) {}

    QPixmap pixmap(const ImageRef& image) const;  // null when the image is missing
    QIcon icon(unsigned iconId) const;

private:
    const platform::Resources* resources_;
};

}  // namespace ui::qt
