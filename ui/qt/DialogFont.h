#pragma once
// The font a dialog template asks for, as close as this desktop has it, and the base units
// that place the template's controls.
#include <QFont>

#include "platform/resources/Templates.h"
#include "ui/model/DialogUnits.h"

namespace ui::qt {

// The template's face when installed, else the desktop's default face, at the template's size.
QFont dialogFont(const platform::DialogTemplate& resource);
BaseUnits baseUnits(const QFont& font);

}  // namespace ui::qt
