#include "tranzo/core/Strings.h"

#include "platform/resources/Resources.h"

namespace tranzo {

std::string loadString(unsigned id) { return std::string(platform::Resources::forProgram().string(id)); }

}  // namespace tranzo
