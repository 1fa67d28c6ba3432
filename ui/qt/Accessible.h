#pragma once
// What the desktop's accessibility interface learns of the rendered controls beyond what Qt
// tells by itself: the true role of radio buttons whose check the model decides (Qt reports
// a radio button that is not auto-exclusive as a check box), and a name for fields that
// have no label of their own.
#include <QString>

class QAbstractButton;
class QWidget;

namespace ui::qt {

// Marks a radio button so that it is reported as one.
void reportAsRadioButton(QAbstractButton* button);

// A caption without its mnemonic ampersands ("&&" stays one "&").
QString withoutMnemonic(const QString& caption);

}  // namespace ui::qt
