#pragma once
// Radio buttons whose checks the model decides are not auto-exclusive, and Qt then tells the
// accessibility interface that they are check boxes. This interface names them radio buttons
// again, with their checked state and the toggle action a click gives.
#include <QAbstractButton>

namespace ui::qt {

// Marks `radio` for the interface below (installed with the first call).
void markModelRadio(QAbstractButton& radio);

}  // namespace ui::qt
