#include "rescuelibs/common/SystemRoot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/testing/TestFiles.h"

namespace rescue {
namespace {

using platform::testing::ScratchFolder;
using platform::testing::writeText;

// Only regular files up to the limit are read: a pipe without a writer would wait forever,
// a device behind a name would never end.
TEST(ReadTextFile, ReadsOnlySmallRegularFiles) {
    ScratchFolder scratch;
    writeText(scratch / "list", "[Default Applications]\n");
    writeText(scratch / "big", std::string(kTextFileLimit + 1, 'x'));
    writeText(scratch / "limit", std::string(kTextFileLimit, 'x'));
    ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (scratch / "zero").c_str()), 0);
    ASSERT_EQ(::symlink("list", (scratch / "link").c_str()), 0);
    struct Case {
        const char* name;
        std::optional<std::size_t> size;
    };
    const Case cases[] = {
        {"list", 23}, {"link", 23}, {"limit", kTextFileLimit}, {"big", std::nullopt},
        {"fifo", std::nullopt}, {"zero", std::nullopt}, {"missing", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> text = readTextFile(scratch / c.name);
        EXPECT_EQ(text ? std::optional<std::size_t>(text->size()) : std::nullopt, c.size) << c.name;
    }
    EXPECT_EQ(readTextFile(scratch.path()), std::nullopt);  // a folder
}

}  // namespace
}  // namespace rescue
