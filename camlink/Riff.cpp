#include "camlink/Riff.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "camlink/ByteOrder.h"
#include "camlink/Dates.h"
#include "camlink/RiffChunks.h"

namespace camlink {
namespace {

// Bounds the recursion on nested LIST chunks; deeper lists are stepped over.
constexpr int kMaxDepth = 8;
constexpr std::uint32_t kMaxDateChunk = 256;  // longer chunks are no date of ours

bool is(const std::uint8_t* bytes, const char* id) { return std::memcmp(bytes, id, 4) == 0; }

struct DateChunk {
    std::uint64_t dataAt = 0;
    std::uint32_t size = 0;
    std::optional<XifDateTime> date;
};

// The chunks of a RIFF form, each read is one step of the budget. A chunk that is empty or runs
// past its list ends the walk, as does a spent budget: what follows it cannot be found, so the
// walk counts as cut short.
struct Walk {
    explicit Walk(const ReadAt& reader) : read(reader) {}

    const ReadAt& read;
    WalkBudget budget{kRiffWalk};
    std::vector<DateChunk> chunks;
    std::uint64_t formEnd = 0;   // where the RIFF form says it ends
    std::uint64_t walkedTo = 0;  // where the walk of its chunks stopped
    bool cutShort = false;

    bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
        if (budget.take(out.size()) && read(offset, out)) return true;
        cutShort = true;
        return false;
    }

    // The chunks from `pos` to `end`; where the walk stopped.
    std::uint64_t chunksIn(std::uint64_t pos, std::uint64_t end, bool inInfo, int depth) {
        std::uint8_t head[12];
        while (!cutShort && pos + 8 <= end) {
            if (!readAt(pos, std::span(head, 8))) return pos;
            const std::uint32_t size = kLittleEndian.get32(head, 4);
            const std::uint64_t dataAt = pos + 8;
            if (size == 0 || dataAt + size > end) {
                cutShort = true;
                return pos;
            }
            if (is(head, "LIST") && size >= 4) {
                if (!readAt(dataAt, std::span(head + 8, 4))) return pos;
                // The movie data holds nothing of interest and many chunks; its size skips it.
                if (depth < kMaxDepth && !is(head + 8, "movi"))
                    chunksIn(dataAt + 4, dataAt + size, is(head + 8, "INFO"), depth + 1);
            } else if ((inInfo && is(head, "ICRD")) || is(head, "IDIT")) {
                DateChunk chunk{dataAt, size, std::nullopt};
                if (size <= kMaxDateChunk) {
                    std::string text(size, '\0');
                    if (!readAt(dataAt, std::span(reinterpret_cast<std::uint8_t*>(text.data()), size))) return pos;
                    chunk.date = parseDateText(text.substr(0, text.find('\0')));
                }
                chunks.push_back(chunk);
            }
            pos = dataAt + size + (size & 1);
        }
        return pos;
    }
};

// The RIFF form's end and its date chunks; none when the header is not ours.
std::optional<std::pair<std::uint64_t, Walk>> walk(std::uint64_t size, const ReadAt& read) {
    std::uint8_t head[12];
    Walk w(read);
    if (size < 12 || !w.readAt(0, std::span(head, 12)) || riffForm(head) == RiffForm::None) return std::nullopt;
    w.formEnd = 8 + std::uint64_t(kLittleEndian.get32(head, 4));
    if (w.formEnd < 12) return std::nullopt;  // a form too short for its own type
    const std::uint64_t end = std::min(w.formEnd, size);
    w.walkedTo = w.chunksIn(12, end, false, 0);
    return std::make_pair(end, std::move(w));
}

// The walk of a file whose date can be written so that it reads back: its RIFF form lies whole
// in it, every chunk of it was walked up to its end, and the budget has room for reading a new
// LIST/INFO chunk at the end (the list's header and type, the entry's header and its text).
std::optional<std::pair<std::uint64_t, Walk>> writableWalk(std::uint64_t size, const ReadAt& read) {
    constexpr WalkLimits kReadBack{4, 8 + 4 + 8 + 20};
    auto found = walk(size, read);
    if (!found) return std::nullopt;
    const Walk& w = found->second;
    const bool roomToReadBack = w.budget.steps() + kReadBack.steps <= kRiffWalk.steps &&
                                w.budget.bytes() + kReadBack.bytes <= kRiffWalk.bytes;
    if (w.cutShort || w.formEnd > size || w.walkedTo < found->first || !roomToReadBack)
        return std::nullopt;
    return found;
}

}  // namespace

RiffForm riffForm(std::span<const std::uint8_t> d) {
    if (d.size() < 12 || !is(d.data(), "RIFF")) return RiffForm::None;
    if (is(d.data() + 8, "WAVE")) return RiffForm::Wave;
    if (is(d.data() + 8, "AVI ")) return RiffForm::Avi;
    return RiffForm::None;
}

std::optional<XifDateTime> readRiffDate(std::uint64_t size, const ReadAt& read) {
    auto found = walk(size, read);
    if (!found) return std::nullopt;
    for (const DateChunk& chunk : found->second.chunks)
        if (chunk.date) return chunk.date;
    return std::nullopt;
}

std::optional<XifDateTime> readRiffDate(std::span<const std::uint8_t> data) {
    return readRiffDate(data.size(), spanReader(data));
}

bool riffDateWritable(std::uint64_t size, const ReadAt& read) { return writableWalk(size, read).has_value(); }

std::optional<RiffDateChange> riffDateChange(std::uint64_t size, const ReadAt& read, const XifDateTime& date) {
    auto found = writableWalk(size, read);
    if (!found) return std::nullopt;
    const std::string text = dateText(date);
    const auto& chunks = found->second.chunks;
    auto target = std::find_if(chunks.begin(), chunks.end(), [](const DateChunk& c) { return c.date.has_value(); });
    if (target == chunks.end())
        target = std::find_if(chunks.begin(), chunks.end(),
                              [&](const DateChunk& c) { return c.size > text.size() && c.size <= kMaxDateChunk; });
    RiffDateChange change;
    if (target != chunks.end()) {
        change.at = target->dataAt;
        change.bytes.assign(target->size, 0);
        std::copy(text.begin(), text.end(), change.bytes.begin());
        return change;
    }
    // A new LIST/INFO chunk with an ICRD entry of the text and its terminating zero.
    riff::Bytes entry(text.begin(), text.end());
    entry.push_back(0);
    change.bytes = riff::list("INFO", riff::chunk("ICRD", entry));
    change.at = found->first;
    if (change.at & 1) change.bytes.insert(change.bytes.begin(), 0);  // keep the new chunk on an even offset
    change.inserted = true;
    change.formSize = static_cast<std::uint32_t>(change.at - 8 + change.bytes.size());
    return change;
}

bool writeRiffDate(std::vector<std::uint8_t>& data, const XifDateTime& date) {
    const std::optional<RiffDateChange> change = riffDateChange(data.size(), spanReader(data), date);
    if (!change) return false;
    const auto at = data.begin() + static_cast<std::ptrdiff_t>(change->at);
    if (change->inserted) {
        data.insert(at, change->bytes.begin(), change->bytes.end());
        kLittleEndian.put32(data, 4, change->formSize);
    } else {
        std::copy(change->bytes.begin(), change->bytes.end(), at);
    }
    return true;
}

}  // namespace camlink
