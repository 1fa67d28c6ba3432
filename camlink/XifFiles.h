#pragma once
// The EXIF library's stand-in, working on real bytes and files.
#include <atomic>
#include <optional>
#include <string>

#include "camlink/XifLib.h"

namespace camlink {

class XifFiles final : public IXifLib {
public:
    int GetXIFDateTimeMem(MemHandle* data, std::uint32_t* size, XifDateTime* date) override;
    int GetXIFDateTimeFile(const char* path, XifDateTime* date) override;
    int SetXIFDateTimeMem(MemHandle* data, std::uint32_t* size, const XifDateTime* date) override;
    int SetXIFDateTimeFile(const char* path, const XifDateTime* date) override;
    // Names the new files "XIFnnnn" with the extension of their form (.JPG, .TIF, .WAV, .AVI);
    // an image and its sound part share the number. Each call starts at the number after the
    // one the call before started at, so that the names of parts still waiting are seldom met.
    int ExtractXIFFromMem(MemHandle data, std::uint32_t size, const char* folder, char* imageName,
                          char* soundName) override;
    int WriteImageFile(MemHandle data, std::uint32_t size, const char* path) override;
    int ReadFileToMemory(const char* folder, const char* name, std::uint32_t reserved, MemHandle* data,
                         std::uint32_t* size) override;

private:
    std::atomic<unsigned> extractCalls_{0};  // the writers extract on threads of their own
};

// The inner date of a file: a sound or movie is read only where its chunks or boxes lie, a
// still image kept as it is (by its first bytes, or `keptAsIs` for a raw the caller knows by
// its name) only up to the size exiv2 is given (camlink/ExivDates.h). 0 or the errno value;
// `date` stays empty for a file without one.
int innerFileDate(const std::string& path, std::optional<XifDateTime>& date, bool keptAsIs = false);

// The EXIF library's code for a failed write of a file (errno value).
int xifWriteError(int error);

}  // namespace camlink
