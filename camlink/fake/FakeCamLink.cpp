/*
 * Answers camera calls out of tables in memory and keeps what the caller did for a test to look
 * at. A call is logged first, so refused ones show up too, then takes its scripted code, and only
 * on success touches handles, files or settings. Most calls look at the script before the handle
 * and the caller's pointers; opening and receiving turn away null arguments first, which leaves
 * queued answers for a later call. All results leave through answer(), which adds the high word.
 * Handles exist from a successful open to the close, while files, overlap mode and comparing date
 * belong to the camera and are shared by all handles.
 */
#include "camlink/fake/FakeCamLink.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "camlink/Dates.h"
#include "camlink/TextBuffer.h"
#include "platform/fs/PathNames.h"

namespace camlink::fake {
namespace {

// Widens to 64 bits, so that port words, sizes, modes and handles are all logged as plain
// decimals.
std::string number(std::uint64_t value) { return std::to_string(value); }
// A std::string must not be built from a null pointer, so null gets a text of its own in the log.
std::string text(const char* value) { return value ? std::string(value) : std::string("(null)"); }
std::string handleText(CamHandle handle) { return number(static_cast<std::uintptr_t>(handle)); }

// Fixed widths make the logged date 14 digits for ordinary values: 1 May 2024, 10:00:00 becomes
// "20240501100000".
std::string dateArg(const ComparingDate& d) {
    char out[32];
    std::snprintf(out, sizeof out, "%04d%02d%02d%02d%02d%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return out;
}

}  // namespace

const char* opName(CamOp op) {
    // Without a default case a compiler can warn when a new CamOp has no name here; the return
    // after the switch serves values that are no enumerator.
    switch (op) {
    case CamOp::StartUp: return "StartUp";
    case CamOp::OpenCommPort: return "DcxtpOpenCommPort";
    case CamOp::CloseCommPort: return "DcxtpCloseCommPort";
    case CamOp::GetTotalFile: return "DcxtpGetTotalFile";
    case CamOp::GetFileName: return "DcxtpGetFileName";
    case CamOp::GetFileSize: return "DcxtpGetFileSize";
    case CamOp::GetFileDate: return "DcxtpGetFileDate";
    case CamOp::ReceiveDscFile: return "DcxtpReceiveDscFile";
    case CamOp::GetOverlapTransferMode: return "DcxtpGetOverlapTransferMode";
    case CamOp::SetOverlapTransferMode: return "DcxtpSetOverlapTransferMode";
    case CamOp::GetCameraID: return "DcxtpGetCameraID";
    case CamOp::GetCardID: return "DcxtpGetCardID";
    case CamOp::GetComparingDate: return "DcxtpGetComparingDate";
    case CamOp::SetComparingDate: return "DcxtpSetComparingDate";
    case CamOp::SetLanParameters: return "SetLanParameters";
    case CamOp::ResetLan: return "ResetLan";
    case CamOp::SetCameraAddress: return "SetCameraAddress";
    case CamOp::ShutDownLan: return "ShutDownLan";
    case CamOp::SendFile: return "SendFile";
    }
    return "?";
}

std::string Call::text() const {
    std::string out = std::string(opName(op)) + "(";
    // The separator goes before each argument but the first, so a call without arguments reads
    // "StartUp()".
    for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
    return out + ")";
}

void FakeCamLink::addFile(FakeFile file) { files_.push_back(std::move(file)); }

// Replaces an earlier fixed answer for the operation and stays in force until set again; queued
// answers still go first.
void FakeCamLink::setResult(CamOp op, CamResult result) { results_[op] = result; }

// Appends, so repeated calls add up: queueing one result and later two more scripts three calls in
// that order.
void FakeCamLink::queueResults(CamOp op, std::initializer_list<CamResult> results) {
    auto& queue = queued_[op];
    queue.insert(queue.end(), results.begin(), results.end());
}

std::vector<std::string> FakeCamLink::callTexts() const {
    std::vector<std::string> out;
    for (const Call& call : calls_) out.push_back(call.text());
    return out;
}

// Counts attempts, not successes, because operations log themselves before they check anything.
int FakeCamLink::count(CamOp op) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [op](const Call& c) { return c.op == op; }));
}

void FakeCamLink::log(CamOp op, std::vector<std::string> args) { calls_.push_back({op, std::move(args)}); }

// Finds the code for this one call and uses up a queued one, so it must run at most once per call.
// With A queued and B fixed, the calls get A, B, B and so on; with neither, nullopt lets the
// operation answer by its own state.
std::optional<CamResult> FakeCamLink::scripted(CamOp op) {
    // A used-up queue stays in the map, hence the test for empty before front(), which needs an
    // element.
    if (auto queue = queued_.find(op); queue != queued_.end() && !queue->second.empty()) {
        CamResult result = queue->second.front();
        queue->second.pop_front();
        return result;
    }
    if (auto fixed = results_.find(op); fixed != results_.end()) return fixed->second;
    return std::nullopt;
}

CamResult FakeCamLink::answer(CamResult result) const {
    // The low word carries the code and the high word is replaced: code 5 with a high word of
    // 0x1234 gives 0x12340005. Callers therefore have to compare codeOf() and not the whole
    // result.
    return (result & 0xFFFFu) | (CamResult(highWord_) << 16);
}

FakeFile* FakeCamLink::file(std::uint16_t fileNumber) {
    // File numbers count from 1, so number 3 is files_[2]; 0 and numbers past the end give
    // nullptr. The pointer goes into the vector and does not outlast an addFile() that makes it
    // grow.
    if (fileNumber < 1 || fileNumber > files_.size()) return nullptr;
    return &files_[fileNumber - 1];
}

// Returns a finished answer when the call must stop, or nullopt with `out` set to the file.
// Callers may use `out` only in the second case.
std::optional<CamResult> FakeCamLink::fileCallCheck(CamOp op, CamHandle handle, std::uint16_t fileNumber,
                                                    FakeFile*& out) {
    // A scripted Ok does not end the call: it goes on to the real checks and can still fail with
    // LinkLost or NoSuchFile.
    if (auto result = scripted(op); result && codeOf(*result) != code::Ok) return answer(*result);
    if (!knownHandle(handle)) return answer(code::LinkLost);
    out = file(fileNumber);
    if (!out) return answer(code::NoSuchFile);
    return std::nullopt;
}

CamResult FakeCamLink::StartUp() {
    log(CamOp::StartUp, {});
    return answer(scripted(CamOp::StartUp).value_or(code::Ok));
}

CamResult FakeCamLink::DcxtpOpenCommPort(CamHandle* handleSlot, std::uint16_t* port, std::uint16_t* fixedWords,
                                         std::uint32_t* kindWord, std::uint32_t* reserved1, std::uint32_t* reserved2) {
    // Logs what the pointers refer to, with null spelled out, since the null check comes only
    // afterwards. `fixedWords` has to hold at least two words.
    log(CamOp::OpenCommPort, {port ? number(*port) : "(null)", fixedWords ? number(fixedWords[0]) : "(null)",
                              fixedWords ? number(fixedWords[1]) : "(null)", kindWord ? number(*kindWord) : "(null)",
                              reserved1 ? number(*reserved1) : "(null)", reserved2 ? number(*reserved2) : "(null)"});
    if (!handleSlot || !port || !fixedWords || !kindWord || !reserved1 || !reserved2) {
        if (handleSlot) *handleSlot = kNoHandle;
        return answer(code::BadArgument);
    }
    CamResult result = scripted(CamOp::OpenCommPort).value_or(code::Ok);
    // The port list is asked only when the code is Ok, so a scripted OpenShared opens on any port.
    // An empty list allows every port.
    if (codeOf(result) == code::Ok && !openablePorts_.empty() && !openablePorts_.count(*port))
        result = code::NoCamera;
    // Ok and OpenShared both yield a handle; any other code leaves kNoHandle in the slot, so that
    // no stale handle remains with the caller.
    if (codeOf(result) != code::Ok && codeOf(result) != code::OpenShared) {
        *handleSlot = kNoHandle;
        return answer(result);
    }
    // Numbers are not reused: the first open gets 0x100, logged as 256, the next 257, even after a
    // close. A closed handle thus stays unknown.
    CamHandle handle{nextHandle_++};
    handles_.insert(handle);
    *handleSlot = handle;
    return answer(result);
}

CamResult FakeCamLink::DcxtpCloseCommPort(CamHandle handle) {
    log(CamOp::CloseCommPort, {handleText(handle)});
    // A scripted failure leaves the handle open, and openHandles() still counts it.
    if (auto result = scripted(CamOp::CloseCommPort); result && codeOf(*result) != code::Ok) return answer(*result);
    // erase() returns how many handles it removed, so closing the same one twice gives LinkLost
    // the second time.
    return answer(handles_.erase(handle) ? code::Ok : code::LinkLost);
}

CamResult FakeCamLink::DcxtpGetTotalFile(CamHandle handle, std::uint32_t* count) {
    log(CamOp::GetTotalFile, {handleText(handle)});
    if (auto result = scripted(CamOp::GetTotalFile); result && codeOf(*result) != code::Ok) return answer(*result);
    if (!knownHandle(handle)) return answer(code::LinkLost);
    if (!count) return answer(code::BadArgument);
    *count = static_cast<std::uint32_t>(files_.size());
    return answer(code::Ok);
}

CamResult FakeCamLink::DcxtpGetFileName(CamHandle handle, std::uint16_t fileNumber, char* name) {
    log(CamOp::GetFileName, {handleText(handle), number(fileNumber)});
    FakeFile* f = nullptr;
    if (auto early = fileCallCheck(CamOp::GetFileName, handle, fileNumber, f)) return *early;
    // The file's own code comes after the script, the handle and the number, so one file can fail
    // while its neighbours answer.
    if (codeOf(f->nameResult) != code::Ok) return answer(f->nameResult);
    if (!name) return answer(code::BadArgument);
    copyToBuffer(name, kCameraNameSize, f->name);
    return answer(code::Ok);
}

CamResult FakeCamLink::DcxtpGetFileSize(CamHandle handle, std::uint16_t fileNumber, std::uint64_t* size) {
    log(CamOp::GetFileSize, {handleText(handle), number(fileNumber)});
    FakeFile* f = nullptr;
    if (auto early = fileCallCheck(CamOp::GetFileSize, handle, fileNumber, f)) return *early;
    if (codeOf(f->sizeResult) != code::Ok) return answer(f->sizeResult);
    if (!size) return answer(code::BadArgument);
    *size = f->size.value_or(f->bytes.size());
    return answer(code::Ok);
}

CamResult FakeCamLink::DcxtpGetFileDate(CamHandle handle, std::uint16_t fileNumber, CalendarTime* date) {
    log(CamOp::GetFileDate, {handleText(handle), number(fileNumber)});
    FakeFile* f = nullptr;
    if (auto early = fileCallCheck(CamOp::GetFileDate, handle, fileNumber, f)) return *early;
    if (codeOf(f->dateResult) != code::Ok) return answer(f->dateResult);
    if (!date) return answer(code::BadArgument);
    *date = toCalendarTime(f->date);
    return answer(code::Ok);
}

CamResult FakeCamLink::DcxtpReceiveDscFile(CamHandle handle, DscFileDesc* desc, std::uint32_t reserved1,
                                           std::uint32_t reserved2, const char* tempFolder) {
    log(CamOp::ReceiveDscFile, {handleText(handle), desc ? number(desc->fileNumber) : "(null)", number(reserved1),
                                number(reserved2), text(tempFolder)});
    if (!desc) return answer(code::BadArgument);
    FakeFile* f = nullptr;
    if (auto early = fileCallCheck(CamOp::ReceiveDscFile, handle, desc->fileNumber, f)) return *early;
    // Any mode but 0 suppresses repeats. A date equal to the comparing date counts as transferred:
    // with 10:00:00 set, a file of 10:00:00 that day is refused and one of 10:00:01 is sent.
    bool refused = overlapMode_ != 0 && dateNumber(f->date) <= dateNumber(comparingDate_);
    // Suppression wins over the file's own receiveResult.
    CamResult result = refused ? CamResult(code::AlreadyTransferred) : f->receiveResult;
    // A failing code ends here with the descriptor untouched, unless the file is set to deliver
    // anyway; a refused file never delivers.
    if (codeOf(result) != code::Ok && !(f->deliverOnFailure && !refused)) return answer(result);
    // A caller without a name buffer is lent the camera's own, which the next such receive
    // overwrites.
    if (!desc->name) desc->name = nameBuffer_;
    copyToBuffer(desc->name, kCameraNameSize, f->name);
    desc->kind = kindCode(f->kind);
    // The reported size need not match the content: 10 bytes with reportingSize(99) announce 99
    // and still deliver 10.
    desc->size = f->size.value_or(static_cast<std::uint32_t>(f->bytes.size()));
    desc->makeFile = f->makeFile ? 1 : 0;
    if (f->makeFile) {
        if (!tempFolder) return answer(code::BadArgument);
        // The file takes the name as handed out, possibly cut, so the caller finds it under
        // desc->name; an existing file of that name is overwritten.
        std::ofstream out(platform::joinPath(tempFolder, desc->name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(f->bytes.data()), static_cast<std::streamsize>(f->bytes.size()));
        // A stream that could not be opened fails here as well, so one test covers the open and
        // the write.
        if (!out) return answer(code::FileUnreadable);
    } else {
        desc->data = memAllocCopy(f->bytes);
    }
    // Not simply Ok: a file that delivers despite failure returns its failing code along with the
    // filled descriptor.
    return answer(result);
}

CamResult FakeCamLink::DcxtpGetOverlapTransferMode(CamHandle handle, std::uint8_t* mode) {
    log(CamOp::GetOverlapTransferMode, {handleText(handle)});
    if (auto result = scripted(CamOp::GetOverlapTransferMode); result && codeOf(*result) != code::Ok)
        return answer(*result);
    if (!knownHandle(handle)) return answer(code::LinkLost);
    if (!mode) return answer(code::BadArgument);
    *mode = overlapMode_;
    return answer(code::Ok);
}

CamResult FakeCamLink::DcxtpSetOverlapTransferMode(CamHandle handle, std::uint8_t mode) {
    log(CamOp::SetOverlapTransferMode, {handleText(handle), number(mode)});
    if (auto result = scripted(CamOp::SetOverlapTransferMode); result && codeOf(*result) != code::Ok)
        return answer(*result);
    if (!knownHandle(handle)) return answer(code::LinkLost);
    // Kept for the camera and not per handle, so it outlives a close and governs receives through
    // any handle.
    overlapMode_ = mode;
    return answer(code::Ok);
}

// Logs and scripts under the `op` passed in, so the two id calls keep separate answers though they
// share this body.
CamResult FakeCamLink::answerId(CamOp op, CamHandle handle, char* id, const std::string& value) {
    log(op, {handleText(handle)});
    if (auto result = scripted(op); result && codeOf(*result) != code::Ok) return answer(*result);
    if (!knownHandle(handle)) return answer(code::LinkLost);
    if (!id) return answer(code::BadArgument);
    copyToBuffer(id, kIdSize, value);
    return answer(code::Ok);
}

CamResult FakeCamLink::DcxtpGetCameraID(CamHandle handle, char* id) {
    return answerId(CamOp::GetCameraID, handle, id, cameraId_);
}

CamResult FakeCamLink::DcxtpGetCardID(CamHandle handle, char* id) { return answerId(CamOp::GetCardID, handle, id, cardId_); }

CamResult FakeCamLink::DcxtpGetComparingDate(CamHandle handle, ComparingDate* date) {
    log(CamOp::GetComparingDate, {handleText(handle)});
    if (auto result = scripted(CamOp::GetComparingDate); result && codeOf(*result) != code::Ok) return answer(*result);
    if (!knownHandle(handle)) return answer(code::LinkLost);
    if (!date) return answer(code::BadArgument);
    // Answers the date set by the test or the newest file date, not the one stored by
    // DcxtpSetComparingDate.
    if (cameraComparingDate_) {
        *date = *cameraComparingDate_;
    } else {
        *date = ComparingDate{};
        // Starts from a default date and keeps the larger one; with no files that default is the
        // answer.
        for (const FakeFile& f : files_)
            if (dateNumber(f.date) > dateNumber(*date)) *date = toComparingDate(f.date);
    }
    return answer(code::Ok);
}

CamResult FakeCamLink::DcxtpSetComparingDate(CamHandle handle, const ComparingDate* date) {
    log(CamOp::SetComparingDate, {handleText(handle), date ? dateArg(*date) : "(null)"});
    if (auto result = scripted(CamOp::SetComparingDate); result && codeOf(*result) != code::Ok) return answer(*result);
    if (!knownHandle(handle)) return answer(code::LinkLost);
    if (!date) return answer(code::BadArgument);
    // Takes effect in DcxtpReceiveDscFile, and only while the overlap mode is not 0.
    comparingDate_ = *date;
    return answer(code::Ok);
}

CamResult FakeCamLink::SetLanParameters(const LanParameters& parameters) {
    std::vector<std::string> args;
    for (std::uint16_t word : parameters) args.push_back(number(word));
    log(CamOp::SetLanParameters, std::move(args));
    // The LAN calls take no handle, so they work before any port is open; a scripted failure keeps
    // the earlier parameters.
    if (auto result = scripted(CamOp::SetLanParameters); result && codeOf(*result) != code::Ok) return answer(*result);
    lan_ = parameters;
    return answer(code::Ok);
}

CamResult FakeCamLink::ResetLan(std::uint32_t reserved1, std::uint32_t reserved2, std::uint32_t reserved3) {
    log(CamOp::ResetLan, {number(reserved1), number(reserved2), number(reserved3)});
    return answer(scripted(CamOp::ResetLan).value_or(code::Ok));
}

CamResult FakeCamLink::SetCameraAddress(const char* address, std::uint32_t reserved1, std::uint32_t reserved2) {
    log(CamOp::SetCameraAddress, {text(address), number(reserved1), number(reserved2)});
    if (auto result = scripted(CamOp::SetCameraAddress); result && codeOf(*result) != code::Ok) return answer(*result);
    if (!address) return answer(code::BadArgument);
    address_ = address;
    return answer(code::Ok);
}

CamResult FakeCamLink::ShutDownLan() {
    log(CamOp::ShutDownLan, {});
    return answer(scripted(CamOp::ShutDownLan).value_or(code::Ok));
}

CamResult FakeCamLink::SendFile(CamHandle handle, DscFileDesc* desc, std::uint32_t reserved1, std::uint32_t reserved2) {
    log(CamOp::SendFile, {handleText(handle), desc ? text(desc->name) : "(null)", desc ? number(desc->size) : "(null)",
                          desc ? number(desc->makeFile) : "(null)", number(reserved1), number(reserved2)});
    if (auto result = scripted(CamOp::SendFile); result && codeOf(*result) != code::Ok) return answer(*result);
    if (!knownHandle(handle)) return answer(code::LinkLost);
    // The size must fit the block before first() below, which requires a count no larger than the
    // view.
    if (!desc || !desc->name || desc->size > memSize(desc->data)) return answer(code::BadArgument);
    const auto bytes = memView(desc->data).first(desc->size);
    // Keeps a copy under the camera path, so the caller may free its block; sending to the same
    // path again replaces the earlier bytes.
    sent_[desc->name] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    return answer(code::Ok);
}

}  // namespace camlink::fake
