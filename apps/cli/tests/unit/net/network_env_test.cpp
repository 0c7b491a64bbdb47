#include "net/network_env.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

namespace corvalite::net {
namespace {

TEST(LocalHost, OnlyTheLoopbackNames) {
    for (const char* host : {"localhost", "127.0.0.1", "[::1]", "::1"}) EXPECT_TRUE(is_local_host(host)) << host;
    for (const char* host : {"", "127.0.0.2", "localhost.example", "example.com", "0.0.0.0", "[::]", "10.0.0.1"}) {
        EXPECT_FALSE(is_local_host(host)) << host;
    }
}

TEST(UnsafeNetworkOverride, OnlyTheFourWordsInAnyCase) {
    for (const char* v : {"1", "on", "yes", "true", "TRUE ", " On", "Yes", "\ttrue\n", "\u00a0true"}) {
        EXPECT_TRUE(unsafe_network_override_value(std::string_view(v))) << v;
    }
    for (const char* v : {"", " ", "0", "false", "enabled", "y", "t rue", "truee", "2"}) {
        EXPECT_FALSE(unsafe_network_override_value(std::string_view(v))) << v;
    }
    EXPECT_FALSE(unsafe_network_override_value(std::nullopt));
    EXPECT_FALSE(unsafe_network_override_value(std::string_view("tru\xff")));
}

TEST(UnsafeNetworkOverride, ReadsTheEnvironmentOnEveryCall) {
    setenv("CORVALITE_ALLOW_UNSAFE_NETWORK", "yes", 1);
    EXPECT_TRUE(unsafe_network_override_enabled());
    setenv("CORVALITE_ALLOW_UNSAFE_NETWORK", "no", 1);
    EXPECT_FALSE(unsafe_network_override_enabled());
    unsetenv("CORVALITE_ALLOW_UNSAFE_NETWORK");
    EXPECT_FALSE(unsafe_network_override_enabled());
}

}  // namespace
}  // namespace corvalite::net
