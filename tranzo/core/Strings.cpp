#include "tranzo/core/Strings.h"

#include "platform/resources/Language.h"

namespace tranzo {

// Tranzo's own tables by name, so that the same texts serve the troubleshooting wizard, which
// reads Tranzo's settings beside its own resources.
const platform::Resources& tranzoResources() {
    static const platform::Resources resources(platform::bundles::tranzo(),
                                               platform::effectiveLocale(platform::localeVariables()));
    return resources;
}

std::string loadString(unsigned id) { return std::string(tranzoResources().string(id)); }

}  // namespace tranzo
