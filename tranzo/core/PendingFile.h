#pragma once
// What both engines keep of one camera file between prepare() and finish() (SilentFileSaver,
// WindowedFileSaver); each engine's record adds its own fields. Such a record waits for
// `written` first thing in its own destructor: the pool's task writes fields of the whole
// record, which must not go before it has run.
#include <cstdint>

#include "tranzo/core/ReceivedFile.h"
#include "tranzo/core/TaskPool.h"
#include "tranzo/core/Trace.h"

namespace tranzo {

struct PendingFile {
    std::uint16_t fileNumber = 0;
    // No later file is received before this one is finished: it ends the run, or the camera
    // made it in the temporary folder under its own name, where the next file made could meet it.
    bool holdsBack = false;
    std::uint64_t bytes = 0;  // the size received

    // Where the writing of the parts was handed to the pool, what follows, and what the
    // engine's task sets, is the pool's until `written` is ready.
    TaskPool::Done written;
    ReceivedFile file;
    ExtractedParts parts;
    TraceLines lines;

    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

protected:
    ~PendingFile() = default;  // goes with the engine's record, after its wait
};

}  // namespace tranzo
