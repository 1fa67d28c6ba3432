#pragma once
// The camera link library: a connection to the camera, its file list, the transfer of each
// file, repeat suppression, the LAN set-up and the sending of a file to the camera. Member
// names are the operations' own; arguments come in the library's order. Every result is a
// CamResult: the code is in the low 16 bits (codeOf), 0 is success unless said otherwise.
#include <cstdint>

#include "camlink/CamTypes.h"

namespace camlink {

class ICamLink {
public:
    virtual ~ICamLink() = default;

    // Once at program start.
    virtual CamResult StartUp() = 0;

    // Opens the camera on `*port` (the port may be changed by the library). `fixedWords` are
    // CommPortParams::fixed, `kindWord` comes from openKindWord, `reserved1/2` point at zeroed
    // words. Codes 0 and OpenShared leave the handle in `*handleSlot`; any other code leaves
    // kNoHandle there.
    virtual CamResult DcxtpOpenCommPort(CamHandle* handleSlot, std::uint16_t* port, std::uint16_t* fixedWords,
                                        std::uint32_t* kindWord, std::uint32_t* reserved1,
                                        std::uint32_t* reserved2) = 0;
    virtual CamResult DcxtpCloseCommPort(CamHandle handle) = 0;

    // The number of files the camera offers, numbered from 1. Only the first 65535 have file
    // numbers; `*count` tells all of them, so that a caller can say what it cannot fetch.
    virtual CamResult DcxtpGetTotalFile(CamHandle handle, std::uint32_t* count) = 0;
    // The camera name of a file into a kCameraNameSize-byte buffer, zero-terminated.
    virtual CamResult DcxtpGetFileName(CamHandle handle, std::uint16_t fileNumber, char* name) = 0;
    virtual CamResult DcxtpGetFileSize(CamHandle handle, std::uint16_t fileNumber, std::uint64_t* size) = 0;
    // The camera's date of a file; isFileDateUnreadable codes mean it has none.
    virtual CamResult DcxtpGetFileDate(CamHandle handle, std::uint16_t fileNumber, CalendarTime* date) = 0;

    // Transfers file desc->fileNumber. Fills name, size, kind and makeFile; with makeFile 0 the
    // bytes are in desc->data, which the caller then owns and frees; with makeFile non-zero the
    // file was written into `tempFolder` under desc->name and desc->data stays null.
    // AlreadyTransferred refuses a file not newer than the comparing date (mode on).
    virtual CamResult DcxtpReceiveDscFile(CamHandle handle, DscFileDesc* desc, std::uint32_t reserved1,
                                          std::uint32_t reserved2, const char* tempFolder) = 0;

    // Repeat suppression: the camera's switch and the date it compares against.
    virtual CamResult DcxtpGetOverlapTransferMode(CamHandle handle, std::uint8_t* mode) = 0;
    virtual CamResult DcxtpSetOverlapTransferMode(CamHandle handle, std::uint8_t mode) = 0;
    // Ids of up to 17 characters into kIdSize-byte buffers, zero-terminated.
    virtual CamResult DcxtpGetCameraID(CamHandle handle, char* id) = 0;
    virtual CamResult DcxtpGetCardID(CamHandle handle, char* id) = 0;
    // The newest date of the files the camera offers.
    virtual CamResult DcxtpGetComparingDate(CamHandle handle, ComparingDate* date) = 0;
    virtual CamResult DcxtpSetComparingDate(CamHandle handle, const ComparingDate* date) = 0;

    // LAN set-up, kept in the library: the seven parameters, a reset (called with 0, 0, 0), the
    // camera's dotted address ("" for no LAN camera; called with it, 0, 0) and the shutdown.
    virtual CamResult SetLanParameters(const LanParameters& parameters) = 0;
    virtual CamResult ResetLan(std::uint32_t reserved1, std::uint32_t reserved2, std::uint32_t reserved3) = 0;
    virtual CamResult SetCameraAddress(const char* address, std::uint32_t reserved1, std::uint32_t reserved2) = 0;
    virtual CamResult ShutDownLan() = 0;

    // Stores desc->size bytes of desc->data on the camera at the camera path desc->name
    // ("/IROM/SYSTEM/SYSTEM.PRM"). The library does not keep the block: the caller frees it.
    virtual CamResult SendFile(CamHandle handle, DscFileDesc* desc, std::uint32_t reserved1, std::uint32_t reserved2) = 0;
};

}  // namespace camlink
