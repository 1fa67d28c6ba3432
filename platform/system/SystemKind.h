#pragma once
// The classification of the running system that the programs' version checks ask for. The
// Windows kinds never occur on this platform; tests override the answer to reach the
// branches that depend on it.
namespace platform {

enum class SystemKind : int {
    Other = 0,
    Windows95 = 1,
    Windows98 = 2,
    WindowsMe = 3,
    WindowsNT4 = 4,
    Windows2000 = 5,
    WindowsLater5x = 6,
};

// Other here, unless a ScopedSystemKind is alive.
SystemKind systemKind();

// Makes systemKind() answer `kind` for the object's life; nests, restoring the previous answer.
class ScopedSystemKind {
public:
    explicit ScopedSystemKind(SystemKind kind);
    ~ScopedSystemKind();
    ScopedSystemKind(const ScopedSystemKind&) = delete;
    ScopedSystemKind& operator=(const ScopedSystemKind&) = delete;

private:
    int previous_;
};

}  // namespace platform
