// tranzo: the image downloader. "tranzo -s -d FOLDER" downloads without any window and
// reports through its exit status; this program links no toolkit, so that runs on a server
// load only what the download needs. Without a silent switch it becomes tranzo-window, the
// resident downloader with its skinned window and notification-area icon, with the same
// arguments.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/fs/Paths.h"
#include "tranzo/app/ProgramMain.h"

int main(int argc, char** argv) {
    return tranzo::programMain(argc, argv, [](const tranzo::TranzoCommandLineInfo&, char** arguments) {
        const std::string window = platform::programFolder() + "/tranzo-window";
        ::execv(window.c_str(), arguments);
        std::fprintf(stderr, "tranzo: the window cannot be started (%s: %s); 'tranzo -s -d FOLDER' downloads without a window\n",
                     window.c_str(), std::strerror(errno));
        return 1;
    });
}
