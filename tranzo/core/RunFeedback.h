#pragma once
// What a windowed download shows while it runs: the connecting notice, the progress display
// with its Cancel button, the wait cursor and the messages of its failures. The windows
// implement it with their dialogs; tests record it.
#include <string>
#include <string_view>

namespace tranzo {

// String numbers of the download's messages.
enum MessageId : unsigned {
    kMsgNoConnection = 4001,     // unable to connect to the camera
    kMsgFolderAccess = 4006,     // unable to access the folder %s
    kMsgNoMemory = 4007,
    kMsgFolderFull = 4009,       // no more data can be written to this folder
    kMsgSaveFailed = 4012,
    kMsgForeignFormat = 4013,
    kMsgPcLink = 4014,
    kMsgNothingToSave = 4016,
    kMsgAlreadyImported = 4018,
};

class RunFeedback {
public:
    virtual void showConnecting() = 0;
    virtual void hideConnecting() = 0;
    // Replaces the connecting notice.
    virtual void showProgress() = 0;
    // Shows file `current` of `total`; lets the user's input through meanwhile, so that Cancel
    // can be pressed between two files.
    virtual void updateProgress(unsigned current, unsigned total) = 0;
    virtual bool cancelled() const = 0;
    virtual void closeProgress() = 0;
    virtual void setWaitCursor(bool on) = 0;
    // Message `id` of the string table, its "%s" replaced by `argument`.
    virtual void message(MessageId id, std::string_view argument = {}) = 0;

protected:
    ~RunFeedback() = default;
};

}  // namespace tranzo
