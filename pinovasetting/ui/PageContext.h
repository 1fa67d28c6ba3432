#pragma once
// What every window of the settings editor works with: its texts, the desktop, the camera's
// code page and the settings store.
#include <string>

#include "pinovasetting/core/CodePage.h"
#include "platform/registry/Registry.h"
#include "platform/resources/Resources.h"
#include "ui/model/Desktop.h"

namespace pinovasetting {

inline constexpr const char* kMessageCaption = "PinovaSetting";

struct PageContext {
    const platform::Resources& resources;
    ui::Desktop& desktop;
    const CodePage& codePage;
    platform::Profile& profile;

    std::string text(unsigned id) const { return std::string(resources.string(id)); }
    const platform::DialogTemplate& dialog(unsigned id) const { return *resources.dialog(id); }
};

}  // namespace pinovasetting
