#pragma once
// The lines of the control window's connection list: one per logged-in control connection,
// found by its key prefix "<number>. <label>:" without regard to case. The window renders
// this model and is told of every change. Safe to use from any thread: each connection changes
// its own line from its loop's thread.
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pinftpd {

class CConnectionList {
public:
    // The label comes from the camera: its control characters are shown escaped.
    static std::string keyPrefix(int number, const std::string& label);
    static std::string openLine(int number, const std::string& label);      // "... Open control connection."
    static std::string transferLine(int number, const std::string& label);  // "... Progress data transfer."

    void append(std::string line);
    // Deletes the first line that begins with `key` and puts `line` at its place; nothing
    // is inserted when no line begins with it. Answers whether it was found.
    bool replace(std::string_view key, std::string line);
    void remove(std::string_view key);
    std::optional<std::size_t> find(std::string_view key) const;

    std::vector<std::string> lines() const;
    // Called after every change, on the thread that made it; set it before the list is shared.
    void setChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    std::optional<std::size_t> findLocked(std::string_view key) const;
    void notify() const;

    mutable std::mutex lock_;
    std::vector<std::string> lines_;
    std::function<void()> changed_;
};

}  // namespace pinftpd
