#pragma once
// A plain loopback world for in-process tests of the results-service client: no proxy,
// no unsafe-network override, every service variable on 127.0.0.1. Header only: the
// test programs that use it link the submit library, the support library does not.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "results_service/api_client.hpp"
#include "support/process.hpp"

namespace corvalite::testing {

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, value] : base_test_env()) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        unsetenv("CORVALITE_ALLOW_UNSAFE_NETWORK");
    }

    /// A client of `base` whose requests end after `timeout`.
    static results_service::ApiClient client_for(std::string base,
                                                 std::chrono::milliseconds timeout = net::kRequestTimeout) {
        auto http = net::HttpClient::create(timeout);
        if (!http) throw std::runtime_error(http.error().message());
        return {std::move(base), std::move(http).value()};
    }
};

/// "http://127.0.0.1:<port>/api" on a port where nothing listens (a port the system
/// handed out and that was closed again at once).
inline std::string closed_api_url() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) close(fd);
        throw std::runtime_error("no loopback port");
    }
    close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/api";
}

/// Seconds since `start` on the monotonic clock.
inline double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace corvalite::testing
