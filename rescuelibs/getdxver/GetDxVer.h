#pragma once
// Whether the desktop can play the camera's movies (AVI): an application for the AVI type by
// the desktop's MIME rules whose program is installed.
#include <memory>

namespace rescue {

class IGetDxVer {
public:
    virtual ~IGetDxVer() = default;
    // 1: a movie player is there; 0: none.
    virtual int HasRequiredDirectX() = 0;
};

// Reads mimeapps.list in the configuration and data folders (the user's from XDG_CONFIG_HOME
// and XDG_DATA_HOME, the system's from XDG_CONFIG_DIRS and XDG_DATA_DIRS below the system
// root) and the desktop entries in the applications folders: a default or added association,
// else any entry that lists the type and is not removed, counts when its program exists.
std::unique_ptr<IGetDxVer> makeGetDxVer();

}  // namespace rescue
