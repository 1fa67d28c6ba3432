#include "pinftpd/core/ConnectionList.h"

#include <gtest/gtest.h>

namespace pinftpd {
namespace {

using Lines = std::vector<std::string>;

TEST(ConnectionList, LinesAreFoundByTheirKeyPrefix) {
    CConnectionList list;
    int changes = 0;
    list.setChangedHandler([&changes] { ++changes; });
    list.append(CConnectionList::openLine(1, "CAM"));
    list.append(CConnectionList::openLine(11, "CAM"));
    list.append(CConnectionList::openLine(3, "User3"));
    EXPECT_EQ(list.lines(), (Lines{"1. CAM: Open control connection.", "11. CAM: Open control connection.",
                                   "3. User3: Open control connection."}));

    // Replacing keeps the place; connection 1 and 11 do not touch each other's lines.
    EXPECT_TRUE(list.replace(CConnectionList::keyPrefix(11, "cam"), CConnectionList::transferLine(11, "CAM")));
    EXPECT_EQ(list.lines()[1], "11. CAM: Progress data transfer.");
    EXPECT_EQ(list.lines()[0], "1. CAM: Open control connection.");
    EXPECT_FALSE(list.replace(CConnectionList::keyPrefix(2, "CAM"), "2. CAM: x"));
    EXPECT_EQ(list.lines().size(), 3u);

    list.remove(CConnectionList::keyPrefix(1, "CAM"));
    list.remove(CConnectionList::keyPrefix(7, "none"));
    EXPECT_EQ(list.lines(), (Lines{"11. CAM: Progress data transfer.", "3. User3: Open control connection."}));
    EXPECT_EQ(changes, 5);
}

// A label is the camera's ACCT text: it shows as one line, and its line is found again by it.
TEST(ConnectionList, ALabelWithControlCharactersStaysOnItsLine) {
    CConnectionList list;
    list.append(CConnectionList::openLine(4, "CAM\n5. X:\x1b[2J"));
    EXPECT_EQ(list.lines(), (Lines{"4. CAM\\x0A5. X:\\x1B[2J: Open control connection."}));
    EXPECT_TRUE(list.replace(CConnectionList::keyPrefix(4, "CAM\n5. X:\x1b[2J"), CConnectionList::transferLine(4, "CAM")));
    EXPECT_EQ(list.lines(), (Lines{"4. CAM: Progress data transfer."}));
}

}  // namespace
}  // namespace pinftpd
