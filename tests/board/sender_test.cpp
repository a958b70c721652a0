// Whom the board's per-address bounds count: the address itself, or an IPv6 sender's network.
#include "board/connections.h"

#include <gtest/gtest.h>

#include <string>

// An IPv6 address is cut to its first four groups, 64 bits, so two hosts of one network count as
// one sender while 1:2 and 1:3 stay apart. An IPv4 address written in IPv6 form counts as the
// plain IPv4 address.
TEST(BoardSender, AnIpv6SenderIsItsNetworkAndAnIpv4OneItsAddress) {
    const struct {
        const char* address;
        const char* sender;
    } cases[] = {
        {"203.0.113.7", "203.0.113.7"},
        {"127.0.0.1", "127.0.0.1"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"fe80::1", "fe80::/64"},
        {"::ffff:198.51.100.9", "198.51.100.9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(board::SenderOf(c.address), c.sender) << c.address;
}
