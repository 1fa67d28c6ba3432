#pragma once
// One line in Tranzo's log from a printf-style text (the log cuts it to 255 bytes).
// `source` names the part of the program ("DCCtrlSilent", "VexloTranzo", ...).
#include <string>

namespace tranzo {

[[gnu::format(printf, 3, 4)]] void trace(const char* source, int line, const char* format, ...);

// Lines kept back for the log, each made with the time it happened: work that runs ahead on
// other threads writes its lines in the order of the work, not in the order it was done.
class TraceLines {
public:
    void add(std::string line) { text_ += line; }
    // Writes the lines kept so far into the log and forgets them.
    void write();

private:
    std::string text_;
};

// While it lives, the trace lines of this thread go into `lines` instead of the log.
class TraceCapture {
public:
    explicit TraceCapture(TraceLines& lines);
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

private:
    TraceLines* outer_;
};

}  // namespace tranzo
