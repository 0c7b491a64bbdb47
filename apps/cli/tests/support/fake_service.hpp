#pragma once
// Starts tools/fake-results-service for one test and stops it again.

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace corvalite::testing {

/// The built fake-results-service program.
std::string fake_service_bin();

/// A running fake-results-service on a free loopback port. The server is killed
/// when the value dies, and also when the test process itself dies.
class FakeService {
public:
    /// Starts the server with the given switches (e.g. {"--serve-dir", dir, "--status", "404"})
    /// and waits for its port; throws std::runtime_error when it does not come up.
    explicit FakeService(const std::vector<std::string>& args);
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    int port() const { return port_; }
    /// "http://127.0.0.1:<port>", without a trailing slash.
    std::string base_url() const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

/// The lines of a text file (for example the server's --log), without line feeds.
std::vector<std::string> read_lines(const std::filesystem::path& path);

}  // namespace corvalite::testing
