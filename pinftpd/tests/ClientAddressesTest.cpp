#include "pinftpd/core/ClientAddresses.h"

#include <gtest/gtest.h>

namespace pinftpd {
namespace {

using Taken = ClientAddresses::Taken;

// One address up to its share, the next ones refused with one first refusal per burst; other
// addresses are not touched, and a connection given back makes room again.
TEST(ClientAddresses, EachAddressHasItsShareAndABurstIsReportedOnce) {
    ClientAddresses addresses;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(addresses.take("10.0.0.1", 3), Taken::Yes);
    EXPECT_EQ(addresses.take("10.0.0.1", 3), Taken::RefusedFirst);
    EXPECT_EQ(addresses.take("10.0.0.1", 3), Taken::Refused);
    EXPECT_EQ(addresses.take("10.0.0.2", 3), Taken::Yes);
    addresses.giveBack("10.0.0.1");
    EXPECT_EQ(addresses.take("10.0.0.1", 3), Taken::Yes);
    EXPECT_EQ(addresses.take("10.0.0.1", 3), Taken::RefusedFirst);  // a new burst
    addresses.giveBack("10.0.0.9");  // never taken: nothing happens
    for (int i = 0; i < 100; ++i) EXPECT_EQ(addresses.take("10.0.0.3", 0), Taken::Yes);  // 0: no limit
}

}  // namespace
}  // namespace pinftpd
