#pragma once
// The windowed mode's main window as start-up sees it: made once the windowed instance
// holds its mutex, run until it closes.
#include <memory>
#include <string>

#include "camlink/CamLink.h"
#include "camlink/XifLib.h"
#include "platform/instance/NamedMutex.h"

namespace tranzo {

// What the main window gets from start-up.
struct AppContext {
    std::string programFolder;       // Skins and the default viewer are found here
    std::string defaultSaveFolder;   // pictures folder + "/" + string 5135
    camlink::CommPortParams& commPortParams;
    camlink::ICamLink& link;
    camlink::IXifLib& xif;
    // Held for the life of the window; proves to the instance channel that this instance is
    // the one to listen for "show" and "close".
    const platform::NamedMutex& mutex;
};

class MainWindow {
public:
    virtual ~MainWindow() = default;
    // Runs the window until it closes. Without `showAtStart` only the tray icon shows.
    virtual void runModal(bool showAtStart) = 0;
};

}  // namespace tranzo
