/*
 * Formats a trace text into at most 511 bytes and sends it straight to the log or, while a
 * TraceCapture lives on the calling thread, into that capture's TraceLines, which wait for
 * write().
 */
#include "tranzo/core/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "tracelog/LogWriterHelper.h"

namespace tranzo {
namespace {

thread_local TraceLines* captured = nullptr;

}  // namespace

void trace(const char* source, int line, const char* format, ...) {
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    if (!captured) {
        LogWriterHelper::writeLog(nullptr, source, line, 0, 0, message);
        return;
    }
    try {
        captured->add(LogWriterHelper::formatLog(source, line, message));
    } catch (const std::bad_alloc&) {
        // The line is lost, as a line the log cannot take is.
    }
}

void TraceLines::write() {
    LogWriterHelper::writeLines(text_);
    text_.clear();
}

// Captures nest: each puts back the one it found, so they must end in reverse order on their own
// thread.
TraceCapture::TraceCapture(TraceLines& lines) : outer_(captured) { captured = &lines; }

TraceCapture::~TraceCapture() { captured = outer_; }

}  // namespace tranzo
