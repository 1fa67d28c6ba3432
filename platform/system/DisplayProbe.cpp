/*
 * Finds out whether a display server answers by opening a stream connection and dropping it
 * without sending anything. probeDisplay() picks the candidates from the environment, Wayland
 * before X, and the connect functions return 0 or an errno value. refused() turns that value into
 * the message for the user.
 */
#include "platform/system/DisplayProbe.h"

#include "platform/fs/UniqueFd.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// 0 when a stream connection to the local socket at `path` works (`abstract`: in the
// abstract name space), else the errno value.
int connectLocal(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // One byte stays free for the terminating zero: with the 108 bytes of Linux, a path may have
    // 107 characters and an abstract name 106.
    if (path.size() + offset >= sizeof address.sun_path) return ENAMETOOLONG;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return errno;
    // The exact length matters for an abstract name, where trailing zero bytes would count as part
    // of the name.
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    return ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), length) == 0 ? 0 : errno;
}

// Tries the addresses of the host in turn until one connects; otherwise the error of the last
// connect() is returned. A failed lookup is reported as EHOSTUNREACH.
int connectTcp(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return EHOSTUNREACH;
    int result = ECONNREFUSED;
    for (addrinfo* at = found; at && result != 0; at = at->ai_next) {
        const UniqueFd fd(::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol));
        if (!fd) continue;
        result = ::connect(fd.get(), at->ai_addr, at->ai_addrlen) == 0 ? 0 : errno;
    }
    ::freeaddrinfo(found);
    return result;
}

// DISPLAY is [host]:number[.screen]; an empty host (or "unix") is the local socket.
int connectX(const std::string& display) {
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos) return EINVAL;
    const std::string host = display.substr(0, colon);
    // For "localhost:10.0" the colon is at 9 and the dot at 12, which gives two characters, "10".
    // Without a dot the count is huge and substr() stops at the end of the text.
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return EINVAL;
    // Display 10 is reached on TCP port 6010.
    if (!host.empty() && host != "unix") return connectTcp(host, 6000 + std::atoi(number.c_str()));
    const std::string socket = "/tmp/.X11-unix/X" + number;
    // The abstract name is tried first; if both fail, the error of the socket file is the one
    // reported.
    return connectLocal(socket, true) == 0 ? 0 : connectLocal(socket, false);
}

int connectWayland(const std::string& name) {
    if (!name.empty() && name.front() == '/') return connectLocal(name, false);
    const std::string runtime = env("XDG_RUNTIME_DIR");
    if (runtime.empty()) return ENOENT;
    return connectLocal(runtime + "/" + name, false);
}

DisplayProbe refused(const std::string& what, const std::string& name, int error) {
    return {false, "cannot connect to the " + what + " '" + name + "' (" + std::strerror(error) + ")"};
}

}  // namespace

DisplayProbe probeDisplay() {
    const std::string platform = env("QT_QPA_PLATFORM");
    // An unset or empty variable makes both kinds candidates; the substring search also accepts a
    // list such as "wayland;xcb".
    const bool wantsWayland = platform.empty() || platform.find("wayland") != std::string::npos;
    const bool wantsX = platform.empty() || platform.find("xcb") != std::string::npos;
    if (!wantsWayland && !wantsX) return {true, {}};  // offscreen, minimal, vnc, eglfs, ...
    const std::string wayland = env("WAYLAND_DISPLAY");
    const std::string x = env("DISPLAY");
    int waylandError = 0;
    // A failure here is not final: the error is kept while X gets its turn.
    if (wantsWayland && !wayland.empty() && (waylandError = connectWayland(wayland)) == 0) return {true, {}};
    if (wantsX && !x.empty()) {
        const int error = connectX(x);
        return error == 0 ? DisplayProbe{true, {}} : refused("display", x, error);
    }
    // Reached only when X is not wanted or DISPLAY is empty; if both servers fail, the message
    // names the X display.
    if (wantsWayland && !wayland.empty()) return refused("Wayland display", wayland, waylandError);
    return {false, "no display (DISPLAY and WAYLAND_DISPLAY are not set)"};
}

}  // namespace platform
