#include "platform/net/LocalAddresses.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace platform {
namespace {

TEST(LocalAddresses, AreDottedAddressesWithoutLoopbackUnlessThereIsNothingElse) {
    const std::vector<std::string> addresses = localAddresses();
    ASSERT_FALSE(addresses.empty());
    for (const std::string& address : addresses) {
        in_addr parsed{};
        EXPECT_EQ(::inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
        if (addresses.size() > 1) {
            EXPECT_FALSE(address.starts_with("127.")) << address;
        }
    }
}

}  // namespace
}  // namespace platform
