// Kept apart from Resources.cpp: only a program that asks for its own resources needs the
// tables that pinova_resources() links in.
#include "platform/resources/Language.h"
#include "platform/resources/Resources.h"

namespace platform {

const Resources& Resources::forProgram() {
    static const Resources resources(programResourceBundle(), effectiveLocale(localeVariables()));
    return resources;
}

}  // namespace platform
