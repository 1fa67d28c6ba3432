/*
 * Runs probeDisplay() through a table of environment settings while two fake servers listen, one
 * on an abstract X socket and one on a Wayland socket file. Display 987 therefore answers, whereas
 * the rows with 986 count on nothing listening there.
 */
#include "platform/system/DisplayProbe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

// A listening local socket standing in for a display server.
class FakeServer {
public:
    // No accept() is needed: connect() succeeds once the connection is in the listen queue. The
    // address is built as in connectLocal(), so that abstract names match byte for byte.
    FakeServer(const std::string& path, bool abstract) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.data(), path.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), length), 0) << path;
        EXPECT_EQ(::listen(fd_, 4), 0);
        // Only a socket file has to be unlinked later; an abstract name disappears with its
        // socket.
        if (!abstract) path_ = path;
    }
    ~FakeServer() {
        ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }

private:
    int fd_;
    std::string path_;
};

void set(const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

TEST(DisplayProbe, ConnectsToTheDisplayServerBeforeTheToolkitWould) {
    // The value is copied into a string because setenv() may invalidate the pointer that getenv()
    // returned.
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "/tmp";
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    FakeServer x("/tmp/.X11-unix/X987", true);  // the abstract name the X server also listens on
    FakeServer wayland(runtime + "/wayland-probe-test", false);
    struct Case {
        std::optional<std::string> platform, display, waylandDisplay;
        bool usable;
        const char* problemPart;
    };
    // Display 986 is usable with "offscreen", where no connection is tried, and beside the working
    // Wayland socket, which is tried first. Alone it fails.
    const Case cases[] = {
        {"offscreen", ":986", std::nullopt, true, ""},
        {std::nullopt, ":987", std::nullopt, true, ""},
        {std::nullopt, ":987.0", std::nullopt, true, ""},
        {std::nullopt, ":986", std::nullopt, false, "':986'"},
        {"xcb", "nonsense", std::nullopt, false, "'nonsense'"},
        {std::nullopt, std::nullopt, "wayland-probe-test", true, ""},
        {std::nullopt, ":986", "wayland-probe-test", true, ""},
        {"wayland", std::nullopt, "wayland-missing", false, "'wayland-missing'"},
        {std::nullopt, std::nullopt, std::nullopt, false, "no display"},
    };
    // All three variables are set or unset for each row, so nothing carries over from the row
    // before or from the session running the test.
    for (const Case& c : cases) {
        set("QT_QPA_PLATFORM", c.platform);
        set("DISPLAY", c.display);
        set("WAYLAND_DISPLAY", c.waylandDisplay);
        const DisplayProbe probe = probeDisplay();
        EXPECT_EQ(probe.usable, c.usable) << c.display.value_or("-") << " " << c.waylandDisplay.value_or("-");
        // An empty problemPart is found in any text, so the usable rows leave the message
        // unchecked.
        EXPECT_NE(probe.problem.find(c.problemPart), std::string::npos) << probe.problem;
    }
}

}  // namespace
}  // namespace platform
