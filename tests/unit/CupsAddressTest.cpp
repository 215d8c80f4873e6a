/*
 * parseCupsAddress splits a print-server address into host and port, using its second argument
 * when no port is written. A bracketed IPv6 host keeps its brackets, and a path starting with '/'
 * is kept whole as the host. It gives nullopt for an empty host, for a port that is empty, zero,
 * not a number or above 65535, for an unbracketed IPv6 address, a bad bracket or a space.
 */
#include "platform/cups/CupsServer.h"

#include <gtest/gtest.h>

using namespace quillmar::platform;

TEST(CupsAddress, HostPortAndSocketOrNothing)
{
    struct Case
    {
        std::string address;
        bool valid;
        std::string host;
        int port;
    };
    const Case cases[] = {
        { "printhost", true, "printhost", 631 },
        { "printhost:8631", true, "printhost", 8631 },
        { "10.0.0.7:1", true, "10.0.0.7", 1 },
        { "[::1]", true, "[::1]", 631 },
        { "[fe80::1]:65535", true, "[fe80::1]", 65535 },
        { "/run/cups/cups.sock", true, "/run/cups/cups.sock", 631 },
        { "", false, {}, 0 },
        { ":631", false, {}, 0 },
        { "printhost:", false, {}, 0 },
        { "printhost:0", false, {}, 0 },
        { "printhost:65536", false, {}, 0 },
        { "printhost:99999999999", false, {}, 0 },
        { "printhost:63a", false, {}, 0 },
        { "printhost:-1", false, {}, 0 },
        { "fe80::1", false, {}, 0 },
        { "[::1", false, {}, 0 },
        { "[]:631", false, {}, 0 },
        { "[::1]631", false, {}, 0 },
        { "print host", false, {}, 0 },
    };
    for (const Case& c : cases) {
        const auto parts = parseCupsAddress(c.address, 631);
        // ASSERT stops at the first wrong verdict, so host and port are compared only for an
        // accepted address.
        ASSERT_EQ(parts.has_value(), c.valid) << c.address;
        if (parts) {
            EXPECT_EQ(parts->host, c.host) << c.address;
            EXPECT_EQ(parts->port, c.port) << c.address;
        }
    }
}
