#pragma once
// The EXIF library: the inner date of images, sounds and movies, and the writing of what the
// camera sent into files. Results are plain integers (namespace xif below).
#include <cstdint>

#include "camlink/CamTypes.h"

namespace camlink {

namespace xif {
inline constexpr int Ok = 0;
inline constexpr int FileNotFound = 2;       // the file to read cannot be found
inline constexpr int FolderNotWritable = 4;  // the folder is missing or cannot take the file (full, not a folder)
inline constexpr int AccessDenied = 5;       // the folder or file may not be written (permissions, read-only)
inline constexpr int BadData = 13;           // the data does not parse; nothing was changed
inline constexpr int NoMemory = 16;
inline constexpr int ReadFailed = 30;        // the file could not be read
inline constexpr int NoDate = 34;            // the data holds no date
inline constexpr int NotOurImage = 37;       // extract: not an image, sound or movie of ours
inline constexpr int NoFreeName = 39;        // extract: every name is taken
inline constexpr int BadArgument = 87;       // a null address or empty text
}  // namespace xif

class IXifLib {
public:
    virtual ~IXifLib() = default;

    // The inner date of the data in the block `*data` of `*size` bytes: DateTimeOriginal (else
    // DateTime) of a JPEG or TIFF, ICRD or IDIT of a RIFF file. NoDate when there is none.
    virtual int GetXIFDateTimeMem(MemHandle* data, std::uint32_t* size, XifDateTime* date) = 0;
    virtual int GetXIFDateTimeFile(const char* path, XifDateTime* date) = 0;

    // Writes `*date` as the inner date, keeping every other byte's meaning. The block may be
    // resized; `*data` and `*size` are updated (the caller still owns the block). Data that
    // does not parse, and a long block still waiting for its bytes, are left unchanged (BadData).
    virtual int SetXIFDateTimeMem(MemHandle* data, std::uint32_t* size, const XifDateTime* date) = 0;
    virtual int SetXIFDateTimeFile(const char* path, const XifDateTime* date) = 0;

    // Writes the image (a movie counts as the image) and any sound part of `size` bytes of `data`
    // as new files with names of their own in `folder`, and puts those names (without the
    // folder) into kPathBufferSize-byte buffers; a part that is missing gives "". The caller
    // keeps and frees `data`. NotOurImage: the data is none of ours and nothing was written.
    virtual int ExtractXIFFromMem(MemHandle data, std::uint32_t size, const char* folder, char* imageName,
                                  char* soundName) = 0;

    // Writes `size` bytes of `data` to `path` (a file already there is replaced). The caller
    // keeps and frees `data`. FolderNotWritable or AccessDenied when the folder cannot take it.
    virtual int WriteImageFile(MemHandle data, std::uint32_t size, const char* path) = 0;

    // Reads folder/name into a new block; the caller owns `*data` and frees it.
    virtual int ReadFileToMemory(const char* folder, const char* name, std::uint32_t reserved, MemHandle* data,
                                 std::uint32_t* size) = 0;
};

}  // namespace camlink
