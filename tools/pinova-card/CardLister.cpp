#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include <filesystem>

#include "CardTool.h"
#include "camlink/CardCamLink.h"
#include "camlink/CardCatalog.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"

namespace pinovacard {

namespace fs = std::filesystem;

int listCard(const std::string& folder) {
    if (!platform::folderExists(folder)) {
        std::fprintf(stderr, "pinova-card: %s is not a folder\n", folder.c_str());
        return 1;
    }
    if (!camlink::hasDcimFolder(folder)) {
        std::fprintf(stderr, "pinova-card: %s is no camera folder: it holds no DCIM folder\n", folder.c_str());
        return 1;
    }
    const auto skipped = [](const std::string& path, std::string_view why) {
        std::fprintf(stderr, "pinova-card: %s skipped: %.*s\n", path.c_str(), static_cast<int>(why.size()), why.data());
    };
    camlink::CardCamLink camera({.sources = {}, .folder = folder, .skipped = skipped});
    camlink::CamHandle handle = camlink::kNoHandle;
    std::uint16_t port = 1, fixed[2] = {7, 1};
    std::uint32_t kind = *camlink::openKindWord(10), zero1 = 0, zero2 = 0;
    camlink::CamResult opened = camera.DcxtpOpenCommPort(&handle, &port, fixed, &kind, &zero1, &zero2);
    if (handle == camlink::kNoHandle) {
        std::fprintf(stderr, "pinova-card: the camera does not open (code %u)\n", camlink::codeOf(opened));
        return 1;
    }
    // Files made on disk land here and are removed again.
    std::error_code error;
    fs::path scratch = fs::path(platform::temporaryFolder()) / ("pinova-card-" + std::to_string(::getpid()));
    fs::create_directories(scratch, error);

    std::uint32_t total = 0;
    std::printf("%-4s %-16s %4s %10s %-19s %s\n", "no.", "name", "kind", "size", "date", "make-file");
    int status = 0;
    if (camlink::CamResult r = camera.DcxtpGetTotalFile(handle, &total); camlink::codeOf(r) != 0) {
        std::fprintf(stderr, "pinova-card: the number of files cannot be read (code %u)\n", camlink::codeOf(r));
        status = 1;
    }
    const std::uint32_t reachable = std::min(total, camlink::kLastFileNumber);
    for (std::uint32_t number = 1; number <= reachable; ++number) {
        const auto n = static_cast<std::uint16_t>(number);
        camlink::DscFileDesc desc;
        desc.fileNumber = n;
        camlink::CalendarTime date;
        std::uint16_t dateCode = camlink::codeOf(camera.DcxtpGetFileDate(handle, n, &date));
        std::uint16_t code = camlink::codeOf(camera.DcxtpReceiveDscFile(handle, &desc, 0, 0, scratch.c_str()));
        if (code != 0) {
            std::printf("%-4u receive answers code %u (%d)\n", n, code, static_cast<std::int16_t>(code));
            continue;
        }
        char dateText[64] = "-";
        if (dateCode == 0)
            std::snprintf(dateText, sizeof dateText, "%04d-%02d-%02d %02d:%02d:%02d", date.yearsSince1900 + 1900,
                          date.month + 1, date.dayOfMonth, date.hour, date.minute, date.second);
        std::printf("%-4u %-16s %4u %10u %-19s %u\n", n, desc.name, desc.kind, desc.size, dateText, desc.makeFile);
        camlink::memFree(desc.data);
    }
    if (total > reachable)
        std::fprintf(stderr, "pinova-card: %u of the camera's %u files lie past the last file number (65535)\n",
                     total - reachable, total);
    camera.DcxtpCloseCommPort(handle);
    fs::remove_all(scratch, error);
    return status;
}

}  // namespace pinovacard
