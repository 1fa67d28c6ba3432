#include "camlink/gphoto2/GphotoCamLink.h"

#include <fcntl.h>
#include <gphoto2/gphoto2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "camlink/CameraFolder.h"
#include "camlink/CameraOffer.h"
#include "camlink/Dates.h"
#include "camlink/FileBlock.h"
#include "camlink/FileBytes.h"
#include "camlink/Jpeg.h"
#include "camlink/Media.h"
#include "camlink/TextBuffer.h"
#include "camlink/gphoto2/GphotoCamera.h"
#include "camlink/gphoto2/GphotoErrors.h"
#include "camlink/gphoto2/GphotoIds.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathNames.h"
#include "platform/fs/UniqueFd.h"
#include "platform/fs/TempFile.h"

namespace camlink::gphoto2 {
namespace {

// The EXIF block of a JPEG lies within its first segments.
constexpr std::size_t kDateHeadBytes = 256 * 1024;
// Ports are tested for this prefix, and what follows it is the folder path: "disk:/mnt/card" gives
// "/mnt/card".
constexpr std::string_view kDiskPort = "disk:";

// Streams a camera file into a new file of its own in `folder`, piece by piece as the camera
// sends it, so that no file is ever held whole in memory. GP_OK with `received` open on the
// file (and the file named by its path), or the failure (and no file). The file is made with
// the mode of a written part, since it may become one (linkScratchFile); the temporary folders
// it goes into are their user's own.
int downloadToFile(GphotoCamera& camera, const CameraEntry& entry, const std::string& folder, FileAtOffsets& received) {
    platform::TempFileAt temp =
        platform::uniqueTempFileAt(AT_FDCWD, platform::joinPath(folder, "~CAM"), 0644, /*readable=*/true);
    if (temp.error != 0) return GP_ERROR_OS_FAILURE;
    // The camera file owns and closes the descriptor it is given: it gets a copy.
    platform::UniqueFd given(temp.fd ? ::fcntl(temp.fd.get(), F_DUPFD_CLOEXEC, 0) : -1);
    CameraFile* target = nullptr;
    int result = given && gp_file_new_from_fd(&target, given.get()) >= GP_OK ? GP_OK : GP_ERROR_OS_FAILURE;
    if (result >= GP_OK) {
        given.release();
        result = camera.download(entry, target);
        gp_file_unref(target);
    }
    // Read from where it was written, as the file it is now.
    if (result >= GP_OK && received.adopt(std::move(temp.fd), temp.name, UINT64_MAX) != 0) result = GP_ERROR_OS_FAILURE;
    if (result < GP_OK) ::unlink(temp.name.c_str());
    return result;
}

}  // namespace

struct GphotoCamLink::Connection {
    std::shared_ptr<GphotoCamera> camera;
    std::vector<CameraEntry> files;
    std::vector<std::optional<std::optional<XifDateTime>>> dates;  // by file, found on first use
    std::vector<std::optional<std::size_t>> owners;  // by file: the file a sidecar belongs to
    OverlapFilter overlap;
    // Lent to receive calls that bring no name buffer. The text lasts until the next such call or
    // the close of this connection.
    char name[kCameraNameSize] = {};
    bool lost = false;

    std::string nameOf(std::size_t index) const { return cameraName(files[index].fileName); }

    // The object's time, else the date inside the file; none when neither can be had. A
    // sidecar has the date of the file it belongs to, so that repeat suppression keeps or
    // refuses both.
    std::optional<XifDateTime> date(std::size_t index) {
        if (owners[index]) return date(*owners[index]);
        if (dates[index]) return *dates[index];
        const CameraEntry& file = files[index];
        std::optional<XifDateTime> found;
        std::vector<std::uint8_t> head;
        if (file.modified) {
            found = fromFileTime(*file.modified);
        } else if (camera->readStart(file, kDateHeadBytes, head) >= GP_OK) {
            auto tags = readJpegTags(head);
            found = tags && tags->date() ? tags->date() : mediaDate(head);
        }
        dates[index] = found;
        return found;
    }

    // The code of a failed call; a camera that went away stays gone for this connection. A
    // folder camera is gone with its folder; while that is there, a failed read is the file's.
    CamResult failed(int result, GphotoCall call) {
        if (camera->isFolder()) {
            lost = lost || !camera->reachable();
            if (isLinkLost(result)) result = GP_ERROR;
        } else {
            lost = lost || isLinkLost(result);
        }
        return lost ? code::LinkLost : linkCodeOf(result, call);
    }
    // The code of a file that could not be read: LinkLost where its card went away.
    CamResult unreadable() {
        if (camera->isFolder()) lost = lost || !camera->reachable();
        return lost ? code::LinkLost : code::FileUnreadable;
    }
};

GphotoCamLink::GphotoCamLink(GphotoOptions options) : options_(std::move(options)) {}

GphotoCamLink::~GphotoCamLink() = default;

// A port in the options wins, even an empty one; next comes the one from namedGphotoPort(). An
// empty result names no particular port.
std::string GphotoCamLink::wantedPort() const {
    if (options_.port) return *options_.port;
    return namedGphotoPort().value_or("");
}

// An unknown handle and a lost camera both give LinkLost. A camera found unreachable is marked
// here, so the handle stays dead even if the camera comes back, and the caller has to open again.
// `failure` is written only when null is returned.
GphotoCamLink::Connection* GphotoCamLink::connection(CamHandle handle, CamResult& failure) {
    auto found = connections_.find(static_cast<std::uintptr_t>(handle));
    if (found == connections_.end() || found->second->lost || !found->second->camera->reachable()) {
        if (found != connections_.end()) found->second->lost = true;
        failure = code::LinkLost;
        return nullptr;
    }
    return found->second.get();
}

GphotoCamLink::Connection* GphotoCamLink::fileCall(CamHandle handle, std::uint16_t fileNumber, CamResult& failure) {
    // A file's calls answer from the listing or fail by themselves: a card pulled meanwhile is
    // told by a transfer that fails, not looked for before each call.
    auto found = connections_.find(static_cast<std::uintptr_t>(handle));
    Connection* c = found != connections_.end() && !found->second->lost ? found->second.get() : nullptr;
    if (!c) failure = code::LinkLost;
    if (c && (fileNumber < 1 || fileNumber > c->files.size())) {
        failure = code::NoSuchFile;
        return nullptr;
    }
    return c;
}

CamResult GphotoCamLink::StartUp() { return code::Ok; }

CamResult GphotoCamLink::DcxtpOpenCommPort(CamHandle* handleSlot, std::uint16_t* port, std::uint16_t* fixedWords,
                                           std::uint32_t* kindWord, std::uint32_t* reserved1,
                                           std::uint32_t* reserved2) {
    if (!handleSlot) return code::BadArgument;
    *handleSlot = kNoHandle;
    if (!port || !fixedWords || !kindWord || !reserved1 || !reserved2) return code::BadArgument;
    const std::string wanted = wantedPort();
    // libgphoto2 claims a USB camera once: a second open shares the camera of the first.
    std::shared_ptr<GphotoCamera> camera;
    for (const auto& [handle, open] : connections_) {
        const std::string& openPort = open->camera->port();
        if (!open->lost && (openPort == wanted || ((wanted.empty() || wanted == "usb:") && openPort.rfind("usb:", 0) == 0)))
            camera = open->camera;
    }
    const bool shared = camera != nullptr;
    if (!camera) {
        if (wanted.rfind(kDiskPort, 0) == 0 && !platform::folderExists(wanted.substr(kDiskPort.size())))
            return code::NoCamera;
        std::unique_ptr<GphotoCamera> opened;
        if (GphotoCamera::open(wanted, opened) < GP_OK) return code::NoCamera;
        camera = std::move(opened);
    }
    auto c = std::make_unique<Connection>();
    c->camera = camera;
    if (int listed = camera->listFiles(c->files); listed < GP_OK) return code::NoCamera;
    c->dates.resize(c->files.size());
    std::vector<std::string> paths;  // the folder is part of each name: a sidecar's file is in its folder
    for (const CameraEntry& file : c->files) paths.push_back(file.folder + "/" + file.fileName);
    for (std::size_t i = 0; i < paths.size(); ++i) c->owners.push_back(sidecarOwner(paths, i));
    std::uintptr_t handle = nextHandle_++;
    connections_[handle] = std::move(c);
    *handleSlot = CamHandle{handle};
    return shared ? code::OpenShared : code::Ok;
}

// Goes to the map directly and not through connection(), so a lost connection can still be closed.
// The camera object is released when the last connection sharing it goes.
CamResult GphotoCamLink::DcxtpCloseCommPort(CamHandle handle) {
    auto found = connections_.find(static_cast<std::uintptr_t>(handle));
    if (found == connections_.end()) return code::LinkLost;
    connections_.erase(found);
    return code::Ok;
}

CamResult GphotoCamLink::DcxtpGetTotalFile(CamHandle handle, std::uint32_t* count) {
    CamResult failure = code::Ok;
    Connection* c = connection(handle, failure);
    if (!c) return failure;
    if (!count) return code::BadArgument;
    // The true number, also past the last file number: the caller tells what it cannot fetch.
    *count = static_cast<std::uint32_t>(std::min<std::size_t>(c->files.size(), UINT32_MAX));
    return code::Ok;
}

CamResult GphotoCamLink::DcxtpGetFileName(CamHandle handle, std::uint16_t fileNumber, char* name) {
    CamResult failure = code::Ok;
    Connection* c = fileCall(handle, fileNumber, failure);
    if (!c) return failure;
    if (!name) return code::BadArgument;
    copyToBuffer(name, kCameraNameSize, c->nameOf(fileNumber - 1));
    return code::Ok;
}

CamResult GphotoCamLink::DcxtpGetFileSize(CamHandle handle, std::uint16_t fileNumber, std::uint64_t* size) {
    CamResult failure = code::Ok;
    Connection* c = fileCall(handle, fileNumber, failure);
    if (!c) return failure;
    if (!size) return code::BadArgument;
    *size = c->files[fileNumber - 1].size;
    return code::Ok;
}

CamResult GphotoCamLink::DcxtpGetFileDate(CamHandle handle, std::uint16_t fileNumber, CalendarTime* date) {
    CamResult failure = code::Ok;
    Connection* c = fileCall(handle, fileNumber, failure);
    if (!c) return failure;
    if (!date) return code::BadArgument;
    std::optional<XifDateTime> found = c->date(fileNumber - 1);
    if (!found) return c->unreadable();
    *date = toCalendarTime(*found);
    return code::Ok;
}

CamResult GphotoCamLink::DcxtpReceiveDscFile(CamHandle handle, DscFileDesc* desc, std::uint32_t, std::uint32_t,
                                             const char* tempFolder) {
    if (!desc) return code::BadArgument;
    CamResult failure = code::Ok;
    const std::uint16_t number = desc->fileNumber;
    Connection* c = fileCall(handle, number, failure);
    if (!c) return failure;
    // A file without any date is always offered.
    if (std::optional<XifDateTime> date = c->date(number - 1); date && c->overlap.refuses(*date))
        return code::AlreadyTransferred;

    const CameraEntry& file = c->files[number - 1];
    const std::string name = c->nameOf(number - 1);
    const NameKind nameKind = kindOfName(file.fileName);
    FileKind kind = nameKind.kind;
    std::uint64_t size = 0;
    MemHandle data = nullptr;
    // Received beside its name (renamed to it when whole, so a broken transfer leaves nothing),
    // or into a file of its own that the block of an image holds until it is freed.
    if (!platform::isUsable(tempFolder)) return code::BadArgument;
    FileAtOffsets opened;
    if (int result = downloadToFile(*c->camera, file, tempFolder, opened); result < GP_OK)
        return c->failed(result, GphotoCall::File);
    std::string received = opened.origin().path;
    FileEnds ends;
    // A block's size is 32 bits wide: a longer image is refused, never cut.
    int error = !nameKind.makeFile && opened.size() > UINT32_MAX ? EFBIG : 0;
    if (nameKind.makeFile) {
        if (error == 0 && ::rename(received.c_str(), platform::joinPath(tempFolder, name).c_str()) != 0) error = errno;
    } else {
        // A file no longer than its two ends is read whole by fileBlock, in one read.
        if (error == 0 && opened.size() > 2 * kFileEndBytes) error = readFileHead(opened, kFileEndBytes, ends);
        if (error == 0) {
            error = fileBlock(opened, ends, data, [received] { ::unlink(received.c_str()); });
            received.clear();  // the block's, or removed already
        }
        if (error == 0) {
            const NameKind found = nameKind.known ? nameKind : kindOfContent(memHead(data));
            if (found.keptAsIs) memKeepAsIs(data);
            kind = contentKind(found.kind, blockLayout(data, static_cast<std::size_t>(opened.size())));
        }
    }
    if (error != 0) {
        if (!received.empty()) ::unlink(received.c_str());
        return code::FileUnreadable;
    }
    size = opened.size();
    if (!desc->name) desc->name = c->name;
    copyToBuffer(desc->name, kCameraNameSize, name);
    desc->data = data;
    desc->size = descriptorSize(size);
    desc->kind = kindCode(kind);
    desc->makeFile = nameKind.makeFile ? 1 : 0;
    return code::Ok;
}

CamResult GphotoCamLink::DcxtpGetOverlapTransferMode(CamHandle handle, std::uint8_t* mode) {
    CamResult failure = code::Ok;
    Connection* c = connection(handle, failure);
    if (!c) return failure;
    if (!mode) return code::BadArgument;
    *mode = c->overlap.mode;
    return code::Ok;
}

CamResult GphotoCamLink::DcxtpSetOverlapTransferMode(CamHandle handle, std::uint8_t mode) {
    CamResult failure = code::Ok;
    Connection* c = connection(handle, failure);
    if (!c) return failure;
    // Kept per connection, so another handle on the same camera keeps its own mode.
    c->overlap.mode = mode;
    return code::Ok;
}

CamResult GphotoCamLink::DcxtpGetCameraID(CamHandle handle, char* id) {
    CamResult failure = code::Ok;
    Connection* c = connection(handle, failure);
    if (!c) return failure;
    if (!id) return code::BadArgument;
    copyToBuffer(id, kIdSize, cameraIdOf(c->camera->model(), c->camera->serialNumber()));
    return code::Ok;
}

CamResult GphotoCamLink::DcxtpGetCardID(CamHandle handle, char* id) {
    CamResult failure = code::Ok;
    Connection* c = connection(handle, failure);
    if (!c) return failure;
    if (!id) return code::BadArgument;
    StorageFacts storage;
    if (int result = c->camera->storage(storage); result < GP_OK) return c->failed(result, GphotoCall::File);
    // A folder behind the directory driver is identified as a card folder is.
    const std::string& port = c->camera->port();
    // The fallback is handed over beside the storage label and folder: an id made from the folder
    // for a "disk:" port, the port text itself for any other.
    std::string fallback = port.rfind(kDiskPort, 0) == 0 ? volumeCardId(port.substr(kDiskPort.size()), {}) : port;
    copyToBuffer(id, kIdSize, cardIdOf(storage.label, storage.folder, fallback));
    return code::Ok;
}

// Asks for the date of every file, so the first call may have to read the start of each one listed
// without a time; later calls use the cache. A file without a date counts as an all-zero date.
CamResult GphotoCamLink::DcxtpGetComparingDate(CamHandle handle, ComparingDate* date) {
    CamResult failure = code::Ok;
    Connection* c = connection(handle, failure);
    if (!c) return failure;
    if (!date) return code::BadArgument;
    *date = newestDate(c->files.size(), [c](std::size_t i) { return c->date(i).value_or(XifDateTime{}); });
    return c->lost ? code::LinkLost : code::Ok;
}

CamResult GphotoCamLink::DcxtpSetComparingDate(CamHandle handle, const ComparingDate* date) {
    CamResult failure = code::Ok;
    Connection* c = connection(handle, failure);
    if (!c) return failure;
    if (!date) return code::BadArgument;
    // Takes effect in the next receive on this connection, where the overlap filter decides by it
    // whether a file is refused.
    c->overlap.comparing = *date;
    return code::Ok;
}

// The LAN calls change nothing here, as the port is chosen by wantedPort(). They answer Ok so that
// a caller going through the network steps can continue.
CamResult GphotoCamLink::SetLanParameters(const LanParameters&) { return code::Ok; }

CamResult GphotoCamLink::ResetLan(std::uint32_t, std::uint32_t, std::uint32_t) { return code::Ok; }

CamResult GphotoCamLink::SetCameraAddress(const char* address, std::uint32_t, std::uint32_t) {
    return address ? code::Ok : code::BadArgument;
}

CamResult GphotoCamLink::ShutDownLan() { return code::Ok; }

CamResult GphotoCamLink::SendFile(CamHandle handle, DscFileDesc* desc, std::uint32_t, std::uint32_t) {
    CamResult failure = code::Ok;
    Connection* c = connection(handle, failure);
    if (!c) return failure;
    // Checked in this order so that a null descriptor is not read; the size test keeps first()
    // below within the block.
    if (!desc || !desc->name || desc->size > memSize(desc->data)) return code::BadArgument;
    auto parts = cameraPathParts(desc->name);
    if (!parts) return code::BadArgument;
    StorageFacts storage;
    if (int result = c->camera->storage(storage); result < GP_OK) return c->failed(result, GphotoCall::Send);
    // Tested before the store, so a write-protected card gets its own code and no transfer is
    // started.
    if (storage.readOnly) return code::CardWriteProtected;
    // The last part is the file name and the remaining ones are the folders: DCIM, 100TEST, A.JPG
    // stores A.JPG under DCIM and 100TEST. The name is copied because pop_back() destroys the
    // original.
    const std::string name = parts->back();
    parts->pop_back();
    if (int result = c->camera->store(*parts, name, memView(desc->data).first(desc->size)); result < GP_OK)
        return c->failed(result, GphotoCall::Send);
    return code::Ok;
}

}  // namespace camlink::gphoto2
