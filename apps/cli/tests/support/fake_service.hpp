#pragma once
// Starts tools/fake-results-service for one test and stops it again, and lets the
// test script its answers and read back what the client sent.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>
#include <nlohmann/json.hpp>

#include "support/temp_dir.hpp"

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

/// The requests in a server's --log, one object each: method, path, query (as sent,
/// without "?"), target (the request line's, an absolute address when the server was
/// used as a proxy), headers and body (texts).
std::vector<nlohmann::json> read_request_log(const std::filesystem::path& path);

/// A self-signed certificate for 127.0.0.1 and localhost, and its private key (PEM files).
struct SelfSignedCertificate {
    std::filesystem::path cert;
    std::filesystem::path key;
};

/// Makes a fresh certificate and key in `dir` with the openssl tool; throws when it fails.
SelfSignedCertificate make_self_signed_certificate(const std::filesystem::path& dir);

/// Whether a fake results service speaks plain http or https.
enum class Scheme { http, https };

/// A fake results service for one test. Its scenario file, request log and
/// certificate live in a temporary folder of its own, removed with the value.
class FakeResultsService {
public:
    /// Writes the scenario, starts the server and waits for its port; throws
    /// std::runtime_error when the certificate cannot be made or the server does not come up.
    /// - `scenario`: e.g. {{"routes", {{"GET /api/health", {{"status", 503}}}}}}; routes it
    ///   leaves out give the server's defaults (see its --help); null counts as none.
    /// - `scheme`: https serves a certificate made for this server, which no client trusts.
    /// - `api_prefix`: where the results-service routes live.
    /// - `switches`: further switches, e.g. the hub's.
    explicit FakeResultsService(const nlohmann::json& scenario = nlohmann::json::object(), Scheme scheme = Scheme::http,
                                std::string api_prefix = "/api", const std::vector<std::string>& switches = {});

    int port() const { return server_->port(); }
    /// "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>", without a trailing slash.
    std::string base_url() const;
    /// The results service's base address: base_url() followed by the prefix ("/api").
    std::string api_url() const { return base_url() + prefix_; }
    /// The requests logged so far, oldest first (see read_request_log).
    std::vector<nlohmann::json> requests() const;
    /// The logged requests with this method and path (the path without its query).
    std::vector<nlohmann::json> requests_to(const std::string& method, const std::string& path) const;
    /// The certificate an https server presents (empty for http); a client told to
    /// trust this file accepts the server.
    const std::filesystem::path& certificate() const { return certificate_; }

private:
    std::filesystem::path log_path() const { return dir_.path() / "requests.jsonl"; }

    TempDir dir_;
    std::string prefix_;
    std::filesystem::path certificate_;
    std::unique_ptr<FakeService> server_;
};

}  // namespace corvalite::testing
