/*
 * Formats a printf-style text into a 512-byte buffer, where vsnprintf cuts what is too long and
 * still terminates it, and hands it to the log writer.
 */
#include "tranzo/core/Trace.h"

#include <cstdarg>
#include <cstdio>

#include "tracelog/LogWriterHelper.h"

namespace tranzo {

void trace(const char* source, int line, const char* format, ...) {
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    LogWriterHelper::writeLog(nullptr, source, line, 0, 0, message);
}

}  // namespace tranzo
