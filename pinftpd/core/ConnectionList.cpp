/*
 * Keeps the list's lines under one mutex and looks them up by a linear search for the first line
 * that starts with a key. Keys and lines are both built from keyPrefix(), so a line is found by
 * the number and label it was made with.
 */
#include "pinftpd/core/ConnectionList.h"

#include "platform/text/Ascii.h"
#include "pinftpd/core/NetworkText.h"

namespace pinftpd {

std::string CConnectionList::keyPrefix(int number, const std::string& label) {
    // The full stop and the colon bound both parts: "1. User1:" matches neither "12. User12:" nor
    // "1. User12:".
    return std::to_string(number) + ". " + escapeControls(label) + ":";
}

std::string CConnectionList::openLine(int number, const std::string& label) {
    return keyPrefix(number, label) + " Open control connection.";
}

std::string CConnectionList::transferLine(int number, const std::string& label) {
    return keyPrefix(number, label) + " Progress data transfer.";
}

void CConnectionList::append(std::string line) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        lines_.push_back(std::move(line));
    }
    // Outside the lock, because a handler that reads lines() would otherwise wait for a mutex its
    // own thread holds.
    notify();
}

bool CConnectionList::replace(std::string_view key, std::string line) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        std::optional<std::size_t> index = findLocked(key);
        if (!index) return false;
        lines_[*index] = std::move(line);
    }
    notify();
    return true;
}

void CConnectionList::remove(std::string_view key) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        std::optional<std::size_t> index = findLocked(key);
        if (!index) return;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*index));
    }
    notify();
}

// The index may be out of date on return, as other threads can change the list; it is good for
// telling whether a line exists.
std::optional<std::size_t> CConnectionList::find(std::string_view key) const {
    std::lock_guard<std::mutex> guard(lock_);
    return findLocked(key);
}

std::vector<std::string> CConnectionList::lines() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
}

std::optional<std::size_t> CConnectionList::findLocked(std::string_view key) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (platform::ascii::startsWithNoCase(lines_[i], key)) return i;
    return std::nullopt;
}

void CConnectionList::notify() const {
    if (changed_) changed_();
}

}  // namespace pinftpd
