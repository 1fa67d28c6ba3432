#pragma once
// A scripted camera for unit tests of the engines: a table of files and of the codes each
// operation answers, and a log of every call with its arguments.
//
//   camlink::fake::FakeCamLink camera;
//   camera.addFile(FakeFile("VIMG0001.JPG", 1, jpeg).datedAt({2024, 5, 1, 10, 0, 0}));
//   camera.addFile(FakeFile("VIMG0001.WAV", 3, wav).madeAsFile());
//   camera.files()[0].sizeResult = camlink::camResult(camlink::code::FileUnreadable);
//   camera.setResult(camlink::fake::CamOp::GetCardID, camlink::camResult(camlink::code::LinkLost));
//   camera.queueResults(camlink::fake::CamOp::OpenCommPort, {camlink::camResult(camlink::code::NoCamera)});
//   ... run the engine ...
//   EXPECT_EQ(camera.count(camlink::fake::CamOp::ReceiveDscFile), 2);
//   EXPECT_EQ(camera.calls()[1].text(), "DcxtpOpenCommPort(3, 7, 1, 16777225, 0, 0)");
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "camlink/CamLink.h"

namespace camlink::fake {

enum class CamOp {
    StartUp, OpenCommPort, CloseCommPort, GetTotalFile, GetFileName, GetFileSize, GetFileDate, ReceiveDscFile,
    GetOverlapTransferMode, SetOverlapTransferMode, GetCameraID, GetCardID, GetComparingDate, SetComparingDate,
    SetLanParameters, ResetLan, SetCameraAddress, ShutDownLan, SendFile,
};
// The operation's name as the library calls it ("DcxtpOpenCommPort", "SendFile", ...).
const char* opName(CamOp op);

struct FakeFile {
    FakeFile(std::string cameraName, FileKind fileKind, std::vector<std::uint8_t> content = {})
        : name(std::move(cameraName)), kind(fileKind), bytes(std::move(content)) {}
    FakeFile& madeAsFile() { makeFile = true; return *this; }
    FakeFile& datedAt(XifDateTime cameraDate) { date = cameraDate; return *this; }
    FakeFile& reportingSize(std::uint32_t reported) { size = reported; return *this; }
    FakeFile& receiveAnswers(CamResult result, bool deliverAnyway = false) {
        receiveResult = result;
        deliverOnFailure = deliverAnyway;
        return *this;
    }

    std::string name;                       // camera name; cut to 15 bytes when handed out
    FileKind kind = FileKind::JpegImage;
    std::vector<std::uint8_t> bytes;
    bool makeFile = false;                  // receive writes it into the temporary folder
    XifDateTime date{2024, 1, 1, 12, 0, 0}; // the camera's date: file-date answer and repeat suppression
    std::optional<std::uint64_t> size;      // the size the camera reports, when not bytes.size()
    // Codes of the per-file operations (0: answer normally).
    CamResult nameResult = 0;
    CamResult sizeResult = 0;
    CamResult dateResult = 0;
    CamResult receiveResult = 0;
    // With a failing receiveResult the descriptor is still filled (memory or file), so that
    // a test can see the caller release what it got.
    bool deliverOnFailure = false;
};

// One recorded call: the operation and its arguments as decimal numbers or plain texts, in
// the library's order. Handles are recorded as numbers, addresses by what they point at.
struct Call {
    CamOp op;
    std::vector<std::string> args;
    std::string text() const;  // "DcxtpGetFileName(1, 3)"
};

class FakeCamLink final : public ICamLink {
public:
    // --- the script ---
    void addFile(FakeFile file);
    std::vector<FakeFile>& files() { return files_; }
    // Every later call of `op` answers `result` (the operation does nothing else unless the
    // code means success: 0, or OpenShared for the open).
    void setResult(CamOp op, CamResult result);
    // The next calls of `op` answer these results in turn, before any setResult answer.
    void queueResults(CamOp op, std::initializer_list<CamResult> results);
    // Only these ports open (empty, the default: every port); others answer code::NoCamera.
    void setOpenablePorts(std::set<std::uint16_t> ports) { openablePorts_ = std::move(ports); }
    void setCameraId(std::string id) { cameraId_ = std::move(id); }
    void setCardId(std::string id) { cardId_ = std::move(id); }
    // What GetComparingDate answers; without it, the newest date of the files.
    void setCameraComparingDate(ComparingDate date) { cameraComparingDate_ = date; }
    // Bits put into the high word of every result, to catch callers that compare whole results.
    void setHighWord(std::uint16_t high) { highWord_ = high; }
    void setOverlapMode(std::uint8_t mode) { overlapMode_ = mode; }

    // --- what happened ---
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> callTexts() const;
    int count(CamOp op) const;
    void clearCalls() { calls_.clear(); }
    std::uint8_t overlapMode() const { return overlapMode_; }
    const ComparingDate& comparingDateSet() const { return comparingDate_; }
    std::size_t openHandles() const { return handles_.size(); }
    const LanParameters& lanParameters() const { return lan_; }
    const std::string& cameraAddress() const { return address_; }
    // Files received by SendFile: camera path and bytes.
    const std::map<std::string, std::vector<std::uint8_t>>& sentFiles() const { return sent_; }

    // --- ICamLink ---
    CamResult StartUp() override;
    CamResult DcxtpOpenCommPort(CamHandle* handleSlot, std::uint16_t* port, std::uint16_t* fixedWords,
                                std::uint32_t* kindWord, std::uint32_t* reserved1, std::uint32_t* reserved2) override;
    CamResult DcxtpCloseCommPort(CamHandle handle) override;
    CamResult DcxtpGetTotalFile(CamHandle handle, std::uint32_t* count) override;
    CamResult DcxtpGetFileName(CamHandle handle, std::uint16_t fileNumber, char* name) override;
    CamResult DcxtpGetFileSize(CamHandle handle, std::uint16_t fileNumber, std::uint64_t* size) override;
    CamResult DcxtpGetFileDate(CamHandle handle, std::uint16_t fileNumber, CalendarTime* date) override;
    CamResult DcxtpReceiveDscFile(CamHandle handle, DscFileDesc* desc, std::uint32_t reserved1, std::uint32_t reserved2,
                                  const char* tempFolder) override;
    CamResult DcxtpGetOverlapTransferMode(CamHandle handle, std::uint8_t* mode) override;
    CamResult DcxtpSetOverlapTransferMode(CamHandle handle, std::uint8_t mode) override;
    CamResult DcxtpGetCameraID(CamHandle handle, char* id) override;
    CamResult DcxtpGetCardID(CamHandle handle, char* id) override;
    CamResult DcxtpGetComparingDate(CamHandle handle, ComparingDate* date) override;
    CamResult DcxtpSetComparingDate(CamHandle handle, const ComparingDate* date) override;
    CamResult SetLanParameters(const LanParameters& parameters) override;
    CamResult ResetLan(std::uint32_t reserved1, std::uint32_t reserved2, std::uint32_t reserved3) override;
    CamResult SetCameraAddress(const char* address, std::uint32_t reserved1, std::uint32_t reserved2) override;
    CamResult ShutDownLan() override;
    CamResult SendFile(CamHandle handle, DscFileDesc* desc, std::uint32_t reserved1, std::uint32_t reserved2) override;

private:
    void log(CamOp op, std::vector<std::string> args);
    // The scripted answer of this call, if any.
    std::optional<CamResult> scripted(CamOp op);
    CamResult answer(CamResult result) const;
    bool knownHandle(CamHandle handle) const { return handles_.count(handle) != 0; }
    FakeFile* file(std::uint16_t fileNumber);
    // The common checks of a per-file call: scripted code, handle, file number.
    std::optional<CamResult> fileCallCheck(CamOp op, CamHandle handle, std::uint16_t fileNumber, FakeFile*& out);
    // The camera or card id call: scripted code, handle, then `value` into the caller's buffer.
    CamResult answerId(CamOp op, CamHandle handle, char* id, const std::string& value);

    std::vector<FakeFile> files_;
    std::map<CamOp, CamResult> results_;
    std::map<CamOp, std::deque<CamResult>> queued_;
    std::set<std::uint16_t> openablePorts_;
    std::set<CamHandle> handles_;
    std::uintptr_t nextHandle_ = 0x100;
    std::string cameraId_ = "PINOVA FAKE";
    std::string cardId_ = "FAKECARD01";
    std::optional<ComparingDate> cameraComparingDate_;
    ComparingDate comparingDate_{};
    std::uint8_t overlapMode_ = 0;
    std::uint16_t highWord_ = 0;
    LanParameters lan_{};
    std::string address_;
    char nameBuffer_[kCameraNameSize] = {};
    std::map<std::string, std::vector<std::uint8_t>> sent_;
    std::vector<Call> calls_;
};

}  // namespace camlink::fake
