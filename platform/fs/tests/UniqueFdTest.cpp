#include "platform/fs/UniqueFd.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace platform {
namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int openNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFd, ClosesWhatItOwnsOnceAndOnlyThat) {
    const int first = openNull();
    const int second = openNull();
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    {
        UniqueFd a(first);
        EXPECT_TRUE(a.valid());
        EXPECT_TRUE(static_cast<bool>(a));
        EXPECT_EQ(a.get(), first);

        UniqueFd b(std::move(a));  // the moved-from owner lets go
        EXPECT_FALSE(a.valid());
        EXPECT_EQ(a.get(), -1);
        EXPECT_EQ(b.get(), first);

        UniqueFd c(second);
        c = std::move(b);  // c closes what it held before
        EXPECT_FALSE(isOpen(second));
        EXPECT_EQ(c.get(), first);

        c = std::move(c);  // a self-move keeps the descriptor
        EXPECT_TRUE(isOpen(first));
        EXPECT_EQ(c.get(), first);
    }
    EXPECT_FALSE(isOpen(first));
}

TEST(UniqueFd, ReleaseAndReset) {
    const int fd = openNull();
    ASSERT_GE(fd, 0);
    UniqueFd owner(fd);
    owner.reset(fd);  // taking the same descriptor again does not close it
    EXPECT_TRUE(isOpen(fd));

    EXPECT_EQ(owner.release(), fd);
    EXPECT_FALSE(owner.valid());
    EXPECT_TRUE(isOpen(fd));  // released, not closed

    owner.reset(fd);
    const int other = openNull();
    owner.reset(other);
    EXPECT_FALSE(isOpen(fd));
    EXPECT_EQ(owner.get(), other);
    owner.reset();
    EXPECT_FALSE(isOpen(other));
    EXPECT_FALSE(owner.valid());
}

TEST(UniqueFd, CloseReportsTheSystemsAnswer) {
    UniqueFd empty;
    EXPECT_TRUE(empty.close().ok());

    UniqueFd owner(openNull());
    const int fd = owner.get();
    EXPECT_TRUE(owner.close().ok());
    EXPECT_FALSE(owner.valid());
    EXPECT_FALSE(isOpen(fd));

    // A descriptor closed behind the owner's back: close(2) fails and the owner says so.
    UniqueFd stale(openNull());
    ASSERT_EQ(::close(stale.get()), 0);
    EXPECT_EQ(stale.close().error, EBADF);
    EXPECT_FALSE(stale.valid());

    // The silent close leaves errno to the failure the caller is reporting.
    {
        UniqueFd silent(openNull());
        ASSERT_EQ(::close(silent.get()), 0);
        errno = ENOSPC;
    }
    EXPECT_EQ(errno, ENOSPC);
}

}  // namespace
}  // namespace platform
