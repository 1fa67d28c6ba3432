#include "camlink/CardCamLink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "camlink/CameraIni.h"
#include "camlink/CameraOffer.h"
#include "camlink/CardCatalog.h"
#include "camlink/Dates.h"
#include "camlink/FileBlock.h"
#include "camlink/FileBytes.h"
#include "camlink/Media.h"
#include "camlink/TextBuffer.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathNames.h"
#include "platform/fs/TempFile.h"

namespace camlink {


struct CardCamLink::Connection {
    std::string folder;
    std::vector<CardFile> files;
    CameraIni ini;
    OverlapFilter overlap;
    char name[kCameraNameSize] = {};
    CardFileDates dates;

    // A sidecar has the date of the file it belongs to, so that repeat suppression keeps or
    // refuses both.
    XifDateTime date(std::size_t index) {
        if (files[index].owner) return date(*files[index].owner);
        if (!dates[index]) dates[index] = cardFileDate(files[index]);
        return *dates[index];
    }
    // The same where the file's first bytes have been read already (all of it when `whole`).
    XifDateTime date(std::size_t index, std::span<const std::uint8_t> start, bool whole) {
        if (files[index].owner) return date(*files[index].owner);
        if (!dates[index]) dates[index] = cardFileDate(files[index], start, whole);
        return *dates[index];
    }
};

namespace {


// A full disk and an exhausted quota look the same to the caller; errors without a case of their
// own become SendFailed.
std::uint16_t sendError(int error) {
    switch (error) {
    case ENOSPC: case EDQUOT: return code::InternalMemoryFull;
    case EROFS: return code::CardWriteProtected;
    default: return code::SendFailed;
    }
}

// A camera file received into memory, opened once. A file no longer than its two ends is read
// whole, straight into its block; a longer one by its head first, so that a file refused for
// its date is read no further, then by its tail: a JPEG whose ends tell its layout waits in
// its block for the rest, which the copies that follow take from the file itself.
class CardFileReceipt {
public:
    // Opens the file and reads its start. 0 or the errno value.
    int open(const CardFile& file) {
        if (int error = openCardFile(file, file_)) return error;
        if (file_.size() > 2 * kFileEndBytes) return readFileHead(file_, kFileEndBytes, ends_);
        MemHandle whole = nullptr;
        const int error = fileBlock(file_, ends_, whole);
        whole_.reset(whole);
        return error;
    }

    // The file's first bytes: all of them when whole().
    std::span<const std::uint8_t> start() const { return whole_ ? memHead(whole_.get()) : ends_.head; }
    bool whole() const { return static_cast<bool>(whole_); }

    // The block of the file's bytes, handed to the caller. 0 or the errno value.
    int take(MemHandle& out) {
        if (whole_) {  // its layout is found from all of its bytes, as they are at hand
            out = whole_.release();
            return 0;
        }
        return fileBlock(file_, ends_, out);
    }

private:
    FileAtOffsets file_;
    // Filled only for a long file, as whole_ is only for a short one; start() picks between them.
    FileEnds ends_;
    MemPtr whole_;
};

// The code of a per-file operation before it runs: one that camera.ini injects, else
// NoSuchFile for a number the camera does not offer.
CamResult fileCheck(const CameraIni& ini, std::size_t fileCount, std::uint16_t fileNumber, const char* operation) {
    // The injected code is looked up before the range check, so camera.ini can give an answer even
    // for a file number that is not offered.
    if (const CamResult injected = ini.code(operation, fileNumber); injected != code::Ok) return injected;
    return fileNumber < 1 || fileNumber > fileCount ? code::NoSuchFile : code::Ok;
}

// Creates every folder but the last part, which is the file's name, and leaves the deepest in
// `folder`. "IROM", "SYSTEM", "SYSTEM.PRM" gives root/IROM/SYSTEM; a single part gives the root
// itself. Folders made before a failure stay.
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

// Defined here because destroying the map's unique_ptrs needs the complete Connection type, which
// the header only declares.
CardCamLink::~CardCamLink() = default;

CardCamLink::Connection* CardCamLink::opened(CamHandle handle) {
    auto found = connections_.find(static_cast<std::uintptr_t>(handle));
    return found == connections_.end() ? nullptr : found->second.get();
}

CardCamLink::Connection* CardCamLink::connection(CamHandle handle, CamResult& failure) {
    Connection* c = opened(handle);
    // A folder that went away is a camera that was unplugged.
    if (!c || !platform::folderExists(c->folder)) {
        failure = code::LinkLost;
        return nullptr;
    }
    return c;
}

CardCamLink::Connection* CardCamLink::cameraCall(CamHandle handle, const char* operation, CamResult& failure) {
    Connection* c = connection(handle, failure);
    // Runs only after the folder check, so LinkLost takes precedence over an injected code.
    // `failure` is assigned inside the condition and is Ok whenever a connection is returned.
    if (c && (failure = c->ini.code(operation)) != code::Ok) return nullptr;
    return c;
}

CardCamLink::Connection* CardCamLink::fileCall(CamHandle handle, std::uint16_t fileNumber, const char* operation,
                                               CamResult& failure) {
    Connection* c = connection(handle, failure);
    // A non-null return guarantees a number from 1 to the file count, so callers can index with
    // number - 1.
    if (!c || (failure = fileCheck(c->ini, c->files.size(), fileNumber, operation)) != code::Ok) return nullptr;
    return c;
}

CamResult CardCamLink::onFile(Connection& c, std::uint16_t fileNumber, const char* operation, const FileOperation& run) {
    CamResult result = fileCheck(c.ini, c.files.size(), fileNumber, operation);
    // fileCheck has refused 0 by now, so the subtraction cannot wrap.
    if (result == code::Ok) result = run(c, fileNumber - 1u);
    // As for every other call, an unplugged camera answers that, whatever else went wrong.
    return result != code::Ok && !platform::folderExists(c.folder) ? code::LinkLost : result;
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
    c->files = listCardFiles(*folder, options_.skipped);
    c->dates.resize(c->files.size());
    std::uintptr_t handle = nextHandle_++;
    connections_[handle] = std::move(c);
    *handleSlot = CamHandle{handle};
    return shared ? code::OpenShared : injected;
}

CamResult CardCamLink::DcxtpCloseCommPort(CamHandle handle) {
    auto found = connections_.find(static_cast<std::uintptr_t>(handle));
    if (found == connections_.end()) return code::LinkLost;
    // Copied out before the erase destroys the ini it comes from. The connection is removed even
    // when a code is injected, and the folder is not checked, so an unplugged camera can still be
    // closed.
    std::uint16_t injected = found->second->ini.code("close");
    connections_.erase(found);
    return injected;
}

CamResult CardCamLink::DcxtpGetTotalFile(CamHandle handle, std::uint32_t* count) {
    CamResult failure = code::Ok;
    Connection* c = cameraCall(handle, "total", failure);
    if (!c) return failure;
    if (!count) return code::BadArgument;
    // The true number, also past the last file number: the caller tells what it cannot fetch.
    *count = static_cast<std::uint32_t>(std::min<std::size_t>(c->files.size(), UINT32_MAX));
    return code::Ok;
}

CamResult CardCamLink::DcxtpGetFileName(CamHandle handle, std::uint16_t fileNumber, char* name) {
    CamResult failure = code::Ok;
    Connection* c = fileCall(handle, fileNumber, "name", failure);
    if (!c) return failure;
    if (!name) return code::BadArgument;
    // The caller's buffer must have room for kCameraNameSize bytes.
    copyToBuffer(name, kCameraNameSize, c->files[fileNumber - 1].name);
    return code::Ok;
}

CamResult CardCamLink::DcxtpGetFileSize(CamHandle handle, std::uint16_t fileNumber, std::uint64_t* size) {
    Connection* c = opened(handle);
    if (!c) return code::LinkLost;
    return onFile(*c, fileNumber, "size", [size](Connection& c, std::size_t index) {
        if (!size) return code::BadArgument;
        struct stat st{};
        if (::lstat(c.files[index].path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return code::FileUnreadable;
        *size = std::uint64_t(st.st_size);
        return code::Ok;
    });
}

CamResult CardCamLink::DcxtpGetFileDate(CamHandle handle, std::uint16_t fileNumber, CalendarTime* date) {
    CamResult failure = code::Ok;
    Connection* c = fileCall(handle, fileNumber, "date", failure);
    if (!c) return failure;
    if (!date) return code::BadArgument;
    // A date kept from an earlier call would otherwise still be answered for a file that has since
    // gone.
    if (!platform::fileExists(c->files[fileNumber - 1].path)) return code::FileUnreadable;
    *date = toCalendarTime(c->date(fileNumber - 1));
    return code::Ok;
}

CamResult CardCamLink::DcxtpReceiveDscFile(CamHandle handle, DscFileDesc* desc, std::uint32_t, std::uint32_t,
                                           const char* tempFolder) {
    if (!desc) return code::BadArgument;
    CamResult failure = code::Ok;
    const std::uint16_t number = desc->fileNumber;
    Connection* c = opened(handle);
    if (!c) return code::LinkLost;
    const FileBehaviour* behaviour = c->ini.file(number);
    int delay = behaviour && behaviour->delayMs ? *behaviour->delayMs : c->ini.receiveDelayMs;
    if (delay > 0) {
        if (!connection(handle, failure)) return failure;  // unplugged before the wait
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
    return onFile(*c, number, "receive", [&](Connection& c, std::size_t index) {
        const CardFile& file = c.files[index];
        bool makeFile = behaviour && behaviour->makeFile ? *behaviour->makeFile : file.makeFile;
        FileKind kind = file.kind;
        std::uint64_t size = 0;
        MemHandle data = nullptr;
        // The date is read only where the switch is on, from the bytes the receive reads anyway
        // where it can; a refused file is not read any further.
        const auto refused = [&c, index](const CardFileReceipt* read) {
            return c.overlap.mode != 0 &&
                   c.overlap.refuses(read ? c.date(index, read->start(), read->whole()) : c.date(index));
        };
        if (makeFile) {
            if (refused(nullptr)) return code::AlreadyTransferred;
            if (!platform::isUsable(tempFolder)) return code::BadArgument;
            FileAtOffsets source;
            if (openCardFile(file, source) != 0 || copyWholeFile(source, platform::joinPath(tempFolder, file.name)) != 0)
                return code::FileUnreadable;
            size = source.size();
        } else {
            CardFileReceipt receipt;
            const int error = receipt.open(file);
            if (refused(error == 0 ? &receipt : nullptr)) return code::AlreadyTransferred;
            // A block's size is 32 bits wide: a longer image is refused, never cut.
            if (error != 0 || file.size > UINT32_MAX || receipt.take(data) != 0) return code::FileUnreadable;
            size = memSize(data);
            // The layout stays with the block, so the EXIF operations that follow need not parse it again.
            if (file.keptAsIs) memKeepAsIs(data);
            kind = contentKind(kind, blockLayout(data, size));
        }
        if (!desc->name) desc->name = c.name;
        copyToBuffer(desc->name, kCameraNameSize, file.name);
        desc->data = data;
        desc->size = descriptorSize(size);
        desc->kind = behaviour && behaviour->kind ? *behaviour->kind : kindCode(kind);
        desc->makeFile = makeFile ? 1 : 0;
        return code::Ok;
    });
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
    // Any value other than 0 switches the suppression on, and the value is stored as given, so
    // reading the mode returns the same number.
    c->overlap.mode = mode;
    return code::Ok;
}

CamResult CardCamLink::DcxtpGetCameraID(CamHandle handle, char* id) {
    CamResult failure = code::Ok;
    Connection* c = cameraCall(handle, "cameraid", failure);
    if (!c) return failure;
    if (!id) return code::BadArgument;
    // camera.ini comes first, then an id found in the files, then a fixed text, so the id is not
    // left empty for want of EXIF data.
    std::string text = !c->ini.cameraId.empty() ? c->ini.cameraId : exifCameraId(c->files, c->dates).value_or("Vexlo Camera");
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

// Answers the newest date among the files, not the date last set with DcxtpSetComparingDate. The
// first call may have to read the date of every file; later ones use the filled slots.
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
    // Kept for this connection alone, and it has no effect on receives until the overlap mode is
    // switched on.
    c->overlap.comparing = *date;
    return code::Ok;
}

CamResult CardCamLink::SetLanParameters(const LanParameters& parameters) {
    // Only stored, for lanParameters() to return; opening a port does not consult it.
    lan_ = parameters;
    return code::Ok;
}

// Forgets the address but keeps the LAN parameters, whereas ShutDownLan clears both.
CamResult CardCamLink::ResetLan(std::uint32_t, std::uint32_t, std::uint32_t) {
    address_.clear();
    return code::Ok;
}

CamResult CardCamLink::SetCameraAddress(const char* address, std::uint32_t, std::uint32_t) {
    if (!address) return code::BadArgument;
    // Copied, so the caller's text need not outlive the call. Ports already open keep their
    // folder.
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
    // The size may be smaller than the block, in which case only its first bytes are sent. It must
    // not be larger, since taking the first desc->size bytes below relies on that.
    if (!desc || !desc->name || desc->size > memSize(desc->data)) return code::BadArgument;
    // Here the descriptor's name is a path inside the camera, not a bare file name.
    auto parts = cameraPathParts(desc->name);
    if (!parts) return code::BadArgument;
    std::string folder;
    if (int error = makeFolders(c->folder, *parts, folder)) return sendError(error);
    std::span<const std::uint8_t> bytes = memView(desc->data).first(desc->size);
    // Written beside the target and renamed over it, so the camera never holds half a file.
    platform::TempFileResult temp = platform::uniqueTempFile(folder, "~SND");
    if (!temp.ok()) return sendError(temp.error);
    int error = writeFileBytes(temp.path, bytes, false);
    // Skipped when the write failed, so an existing target keeps its old content. errno is read at
    // once, before another call can change it.
    if (!error && ::rename(temp.path.c_str(), platform::joinPath(folder, parts->back()).c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temp.path.c_str());
        return sendError(error);
    }
    return code::Ok;
}

}  // namespace camlink
