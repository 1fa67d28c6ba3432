#pragma once
// The control kinds a template names, with the class flags each accepts and the style bits
// each implies.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/resources/StyleFlags.h"
#include "platform/resources/Templates.h"

namespace rescomp {

struct ControlKindInfo {
    std::string_view keyword;  // as written in a .res file
    platform::ControlKind kind;
    std::string_view enumerator;                    // name of the ControlKind enumerator, for generated code
    std::optional<platform::StyleClass> flagClass;  // the class whose flags apply besides WS_
    std::uint32_t style;         // implied: WS_CHILD | WS_VISIBLE, the kind's type bits, WS_TABSTOP
    std::uint32_t typeMask;      // the bits that select the class's kind of control
    std::uint32_t allowedTypes;  // bit t set: (style & typeMask) == t is this kind
    bool showsImage;             // the caption may be `icon N` or `bitmap N`
};

const ControlKindInfo* findControlKind(std::string_view keyword);
const ControlKindInfo& controlKindInfo(platform::ControlKind kind);

}  // namespace rescomp
