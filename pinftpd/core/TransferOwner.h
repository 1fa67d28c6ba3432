#pragma once
// What a data connection needs of the control connection it belongs to, and the upload it
// hands back at its end.
#include "pinftpd/core/DataRaw.h"
#include "pinftpd/core/UploadFolder.h"

#include <memory>
#include <string>
#include <string_view>

namespace pinftpd {

// The file of one upload with the folder it goes into.
struct ReceivedUpload {
    UploadFolder folder;  // declared first: outlives the writer, which works inside it
    std::string targetPath;  // the full path as the replies show it
    std::unique_ptr<CDataRaw> writer;  // null until the data connection is made
};

// Gives a completely received file its final name: the older file of the name moves aside
// first. `durable`: the data, and then the folder's entries, are on the disk before it
// answers. False (with the diagnostic in `log`) when the file could not be stored; it is not
// there then.
bool storeUpload(ReceivedUpload& upload, bool durable, const CDataRaw::Log& log);

class TransferOwner {
public:
    // Sends (and logs) a reply on the control connection.
    virtual void reply(std::string_view text) = 0;
    virtual void log(std::string_view text) const = 0;
    // The data connection has closed for `reason` (a CDataSocket close reason); a complete
    // upload still has to be stored. The data connection is released by its own loop. A failure
    // ends with its reply (`answer`, empty for none), which goes out in the same step as the
    // end, so that a camera answering it at once already finds the transfer over.
    virtual void transferEnded(int reason, ReceivedUpload upload, std::string answer) = 0;

protected:
    ~TransferOwner() = default;
};

}  // namespace pinftpd
