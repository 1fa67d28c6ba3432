/*
 * Picks the font for a dialog template and measures it, so that template units can be turned into
 * pixels.
 */
#include "ui/qt/DialogFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

namespace ui::qt {

QFont dialogFont(const platform::DialogTemplate& resource) {
    QFont font = QApplication::font();
    const QString family = QString::fromUtf8(resource.fontName.data(), static_cast<qsizetype>(resource.fontName.size()));
    if (!family.isEmpty() && QFontDatabase::families().contains(family)) font.setFamily(family);
    // A template without a size gets 8 points.
    font.setPointSize(resource.fontSize > 0 ? static_cast<int>(resource.fontSize) : 8);
    return font;
}

BaseUnits baseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // averageCharWidth() expects the width of these 52 letters together, such as 300 for an
    // average of 6.
    const int alphabet = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return BaseUnits{averageCharWidth(alphabet), metrics.height()};
}

}  // namespace ui::qt
