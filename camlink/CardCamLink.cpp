#include "camlink/CardCamLink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "camlink/CameraIni.h"
#include "camlink/CameraOffer.h"
#include "camlink/CardCatalog.h"
#include "camlink/Dates.h"
#include "camlink/FileBytes.h"
#include "camlink/Media.h"
#include "camlink/TextBuffer.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathNames.h"
#include "platform/fs/TempFile.h"

namespace camlink {

namespace fs = std::filesystem;

struct CardCamLink::Connection {
    std::string folder;
    std::vector<CardFile> files;
    CameraIni ini;
    OverlapFilter overlap;
    char name[kCameraNameSize] = {};
    std::vector<std::optional<XifDateTime>> dates;  // by file, found on first use

    XifDateTime date(std::size_t index) {
        if (!dates[index]) dates[index] = cardFileDate(files[index]);
        return *dates[index];
    }
};

namespace {

std::uint16_t sendError(int error) {
    switch (error) {
    case ENOSPC: case EDQUOT: return code::InternalMemoryFull;
    case EROFS: return code::CardWriteProtected;
    default: return code::SendFailed;
    }
}

int makeFolders(const std::string& root, const std::vector<std::string>& parts, std::string& folder) {
    folder = root;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        folder = platform::joinPath(folder, parts[i]);
        if (platform::FileResult made = platform::createFolder(folder); !made.ok()) return made.error;
    }
    return 0;
}

}  // namespace

CardCamLink::CardCamLink(CardOptions options) : options_(std::move(options)) {}

CardCamLink::~CardCamLink() = default;

CardCamLink::Connection* CardCamLink::connection(CamHandle handle, CamResult& failure) {
    auto found = connections_.find(static_cast<std::uintptr_t>(handle));
    // A folder that went away is a camera that was unplugged.
    if (found == connections_.end() || !platform::folderExists(found->second->folder)) {
        failure = code::LinkLost;
        return nullptr;
    }
    return found->second.get();
}

CardCamLink::Connection* CardCamLink::cameraCall(CamHandle handle, const char* operation, CamResult& failure) {
    Connection* c = connection(handle, failure);
    if (c && (failure = c->ini.code(operation)) != code::Ok) return nullptr;
    return c;
}

CardCamLink::Connection* CardCamLink::fileCall(CamHandle handle, std::uint16_t fileNumber, const char* operation,
                                               CamResult& failure) {
    Connection* c = connection(handle, failure);
    if (!c) return nullptr;
    if ((failure = c->ini.code(operation, fileNumber)) != code::Ok) return nullptr;
    if (fileNumber < 1 || fileNumber > c->files.size()) {
        failure = code::NoSuchFile;
        return nullptr;
    }
    return c;
}

CamResult CardCamLink::StartUp() { return code::Ok; }

CamResult CardCamLink::DcxtpOpenCommPort(CamHandle* handleSlot, std::uint16_t* port, std::uint16_t* fixedWords,
                                         std::uint32_t* kindWord, std::uint32_t* reserved1, std::uint32_t* reserved2) {
    if (!handleSlot) return code::BadArgument;
    *handleSlot = kNoHandle;
    if (!port || !fixedWords || !kindWord || !reserved1 || !reserved2) return code::BadArgument;
    auto folder = options_.folder ? options_.folder : cameraFolderForPort(*port, address_, options_.sources);
    if (!folder || !platform::folderExists(*folder)) return code::NoCamera;

    auto c = std::make_unique<Connection>();
    c->folder = *folder;
    c->ini = loadCameraIni(*folder);
    std::uint16_t injected = c->ini.code("open");
    if (injected != code::Ok && injected != code::OpenShared) return injected;
    bool shared = std::any_of(connections_.begin(), connections_.end(),
                              [&](const auto& open) { return open.second->folder == *folder; });
    c->files = listCardFiles(*folder);
    c->dates.resize(c->files.size());
    std::uintptr_t handle = nextHandle_++;
    connections_[handle] = std::move(c);
    *handleSlot = CamHandle{handle};
    return shared ? code::OpenShared : injected;
}

CamResult CardCamLink::DcxtpCloseCommPort(CamHandle handle) {
    auto found = connections_.find(static_cast<std::uintptr_t>(handle));
    if (found == connections_.end()) return code::LinkLost;
    std::uint16_t injected = found->second->ini.code("close");
    connections_.erase(found);
    return injected;
}

CamResult CardCamLink::DcxtpGetTotalFile(CamHandle handle, std::uint32_t* count) {
    CamResult failure = code::Ok;
    Connection* c = cameraCall(handle, "total", failure);
    if (!c) return failure;
    if (!count) return code::BadArgument;
    *count = static_cast<std::uint32_t>(std::min<std::size_t>(c->files.size(), 0xFFFF));
    return code::Ok;
}

CamResult CardCamLink::DcxtpGetFileName(CamHandle handle, std::uint16_t fileNumber, char* name) {
    CamResult failure = code::Ok;
    Connection* c = fileCall(handle, fileNumber, "name", failure);
    if (!c) return failure;
    if (!name) return code::BadArgument;
    copyToBuffer(name, kCameraNameSize, c->files[fileNumber - 1].name);
    return code::Ok;
}

CamResult CardCamLink::DcxtpGetFileSize(CamHandle handle, std::uint16_t fileNumber, std::uint32_t* size) {
    CamResult failure = code::Ok;
    Connection* c = fileCall(handle, fileNumber, "size", failure);
    if (!c) return failure;
    if (!size) return code::BadArgument;
    struct stat st{};
    if (::stat(c->files[fileNumber - 1].path.c_str(), &st) != 0 || std::uint64_t(st.st_size) > UINT32_MAX)
        return code::FileUnreadable;
    *size = static_cast<std::uint32_t>(st.st_size);
    return code::Ok;
}

CamResult CardCamLink::DcxtpGetFileDate(CamHandle handle, std::uint16_t fileNumber, CalendarTime* date) {
    CamResult failure = code::Ok;
    Connection* c = fileCall(handle, fileNumber, "date", failure);
    if (!c) return failure;
    if (!date) return code::BadArgument;
    if (!platform::fileExists(c->files[fileNumber - 1].path)) return code::FileUnreadable;
    *date = toCalendarTime(c->date(fileNumber - 1));
    return code::Ok;
}

CamResult CardCamLink::DcxtpReceiveDscFile(CamHandle handle, DscFileDesc* desc, std::uint32_t, std::uint32_t,
                                           const char* tempFolder) {
    if (!desc) return code::BadArgument;
    CamResult failure = code::Ok;
    const std::uint16_t number = desc->fileNumber;
    Connection* c = connection(handle, failure);
    if (!c) return failure;
    const FileBehaviour* behaviour = c->ini.file(number);
    int delay = behaviour && behaviour->delayMs ? *behaviour->delayMs : c->ini.receiveDelayMs;
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    if (!(c = fileCall(handle, number, "receive", failure))) return failure;
    if (c->overlap.refuses(c->date(number - 1))) return code::AlreadyTransferred;

    const CardFile& file = c->files[number - 1];
    bool makeFile = behaviour && behaviour->makeFile ? *behaviour->makeFile : file.makeFile;
    FileKind kind = file.kind;
    std::uint64_t size = 0;
    MemHandle data = nullptr;
    if (makeFile) {
        if (!platform::isUsable(tempFolder)) return code::BadArgument;
        std::error_code error;
        fs::copy_file(file.path, platform::joinPath(tempFolder, file.name), fs::copy_options::overwrite_existing, error);
        if (error) return code::FileUnreadable;
        size = fs::file_size(file.path, error);
    } else {
        if (readFileBlock(file.path, data) != 0) return code::FileUnreadable;
        size = memSize(data);
        // The layout stays with the block, so the EXIF operations that follow need not parse it again.
        kind = contentKind(kind, splitBlock(data, size));
    }
    if (!desc->name) desc->name = c->name;
    copyToBuffer(desc->name, kCameraNameSize, file.name);
    desc->data = data;
    desc->size = static_cast<std::uint32_t>(size);
    desc->kind = behaviour && behaviour->kind ? *behaviour->kind : kindCode(kind);
    desc->makeFile = makeFile ? 1 : 0;
    return code::Ok;
}

CamResult CardCamLink::DcxtpGetOverlapTransferMode(CamHandle handle, std::uint8_t* mode) {
    CamResult failure = code::Ok;
    Connection* c = cameraCall(handle, "getoverlapmode", failure);
    if (!c) return failure;
    if (!mode) return code::BadArgument;
    *mode = c->overlap.mode;
    return code::Ok;
}

CamResult CardCamLink::DcxtpSetOverlapTransferMode(CamHandle handle, std::uint8_t mode) {
    CamResult failure = code::Ok;
    Connection* c = cameraCall(handle, "setoverlapmode", failure);
    if (!c) return failure;
    c->overlap.mode = mode;
    return code::Ok;
}

CamResult CardCamLink::DcxtpGetCameraID(CamHandle handle, char* id) {
    CamResult failure = code::Ok;
    Connection* c = cameraCall(handle, "cameraid", failure);
    if (!c) return failure;
    if (!id) return code::BadArgument;
    std::string text = !c->ini.cameraId.empty() ? c->ini.cameraId : exifCameraId(c->files).value_or("Vexlo Camera");
    copyToBuffer(id, kIdSize, text);
    return code::Ok;
}

CamResult CardCamLink::DcxtpGetCardID(CamHandle handle, char* id) {
    CamResult failure = code::Ok;
    Connection* c = cameraCall(handle, "cardid", failure);
    if (!c) return failure;
    if (!id) return code::BadArgument;
    copyToBuffer(id, kIdSize, !c->ini.cardId.empty() ? c->ini.cardId : volumeCardId(c->folder, options_.sources));
    return code::Ok;
}

CamResult CardCamLink::DcxtpGetComparingDate(CamHandle handle, ComparingDate* date) {
    CamResult failure = code::Ok;
    Connection* c = cameraCall(handle, "getcomparingdate", failure);
    if (!c) return failure;
    if (!date) return code::BadArgument;
    *date = newestDate(c->files.size(), [c](std::size_t i) { return c->date(i); });
    return code::Ok;
}

CamResult CardCamLink::DcxtpSetComparingDate(CamHandle handle, const ComparingDate* date) {
    CamResult failure = code::Ok;
    Connection* c = cameraCall(handle, "setcomparingdate", failure);
    if (!c) return failure;
    if (!date) return code::BadArgument;
    c->overlap.comparing = *date;
    return code::Ok;
}

CamResult CardCamLink::SetLanParameters(const LanParameters& parameters) {
    lan_ = parameters;
    return code::Ok;
}

CamResult CardCamLink::ResetLan(std::uint32_t, std::uint32_t, std::uint32_t) {
    address_.clear();
    return code::Ok;
}

CamResult CardCamLink::SetCameraAddress(const char* address, std::uint32_t, std::uint32_t) {
    if (!address) return code::BadArgument;
    address_ = address;
    return code::Ok;
}

CamResult CardCamLink::ShutDownLan() {
    lan_ = {};
    address_.clear();
    return code::Ok;
}

CamResult CardCamLink::SendFile(CamHandle handle, DscFileDesc* desc, std::uint32_t, std::uint32_t) {
    CamResult failure = code::Ok;
    Connection* c = cameraCall(handle, "send", failure);
    if (!c) return failure;
    if (!desc || !desc->name || desc->size > memSize(desc->data)) return code::BadArgument;
    auto parts = cameraPathParts(desc->name);
    if (!parts) return code::BadArgument;
    std::string folder;
    if (int error = makeFolders(c->folder, *parts, folder)) return sendError(error);
    std::span<const std::uint8_t> bytes = memView(desc->data).first(desc->size);
    // Written beside the target and renamed over it, so the camera never holds half a file.
    platform::TempFileResult temp = platform::uniqueTempFile(folder, "~SND");
    if (!temp.ok()) return sendError(temp.error);
    int error = writeFileBytes(temp.path, bytes, false);
    if (!error && ::rename(temp.path.c_str(), platform::joinPath(folder, parts->back()).c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temp.path.c_str());
        return sendError(error);
    }
    return code::Ok;
}

}  // namespace camlink
