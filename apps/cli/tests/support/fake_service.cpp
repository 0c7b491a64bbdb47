/*
 * Starts the fake results service as a child process, learns its port from the first line it
 * prints, and terminates and reaps it on destruction. FakeResultsService wraps one in a temporary
 * folder holding the scenario file, the request log and, for https, a self-signed certificate.
 * Tests then read the JSON-lines log back through requests or requests_to.
 */
#include "support/fake_service.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "support/process.hpp"

namespace corvalite::testing {
namespace {

// The limit applies to each byte's poll, not to the whole line, so a server that prints slowly can
// take longer in total.
constexpr int kStartTimeoutMs = 10'000;

/// Reads the server's first output line, waiting at most kStartTimeoutMs.
std::string read_first_line(int fd) {
    std::string line;
    char c;
    while (true) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, kStartTimeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) throw std::runtime_error("fake-results-service did not print its port");
        // Reading one byte at a time stops exactly at the line feed, with no buffered excess to
        // carry over.
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // A zero return is end of file: the child exited, or exec failed and it called _exit(127),
        // before printing a whole line.
        if (n <= 0) throw std::runtime_error("fake-results-service ended before printing its port");
        if (c == '\n') return line;
        line.push_back(c);
    }
}

}  // namespace

std::string fake_service_bin() {
    if (const char* bin = std::getenv("CORVALITE_FAKE_SERVICE_BIN")) return bin;
    return CORVALITE_FAKE_SERVICE_BIN;
}

FakeService::FakeService(const std::vector<std::string>& args) {
    const std::string bin = fake_service_bin();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(bin.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int out[2];
    // O_CLOEXEC keeps both pipe ends out of the executed server. dup2 makes a copy without that
    // flag, so only standard output holds the write end.
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Taken before fork so the child can tell whether its parent died before prctl took effect; in
    // that case the death signal would never arrive.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        close(out[0]);
        close(out[1]);
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        // A test that crashes must not leave its server behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        dup2(out[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // Closing the parent's copy of the write end lets read see end of file once the child dies,
    // instead of waiting out the timeout.
    close(out[1]);
    try {
        const std::string line = read_first_line(out[0]);
        // For example, the line "43127" gives port 43127. Text that does not start with a number
        // makes stoi throw, and the handler below catches it.
        port_ = std::stoi(line);
    } catch (...) {
        close(out[0]);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw;
    }
    close(out[0]);
}

FakeService::~FakeService() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Waiting here reaps the server before the destructor returns; waits interrupted by a signal
    // are retried.
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
}

std::string FakeService::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> read_lines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream f(path);
    // A missing file gives an empty list, because the stream fails on its first read.
    for (std::string line; std::getline(f, line);) lines.push_back(line);
    return lines;
}

std::vector<nlohmann::json> read_request_log(const std::filesystem::path& path) {
    std::vector<nlohmann::json> requests;
    // parse throws on any line that is not one complete JSON document.
    for (const auto& line : read_lines(path)) requests.push_back(nlohmann::json::parse(line));
    return requests;
}

SelfSignedCertificate make_self_signed_certificate(const std::filesystem::path& dir) {
    SelfSignedCertificate files{dir / "cert.pem", dir / "key.pem"};
    ProcessSpec spec;
    spec.argv = {"/usr/bin/openssl",
                 "req",
                 "-x509",
                 "-newkey",
                 "ec",
                 "-pkeyopt",
                 "ec_paramgen_curve:prime256v1",
                 "-nodes",
                 "-days",
                 "2",
                 "-subj",
                 "/CN=127.0.0.1",
                 "-addext",
                 "subjectAltName=IP:127.0.0.1,DNS:localhost",
                 "-keyout",
                 files.key.string(),
                 "-out",
                 files.cert.string()};
    const auto r = run_process(spec);
    if (r.exit_code != 0) throw std::runtime_error("openssl could not make a certificate: " + r.err);
    return files;
}

FakeResultsService::FakeResultsService(const nlohmann::json& scenario, Scheme scheme, std::string api_prefix,
                                       const std::vector<std::string>& switches)
    : prefix_(std::move(api_prefix)) {
    const std::string document = scenario.is_null() ? "{}" : scenario.dump(2);
    // dir_ is declared before the other members, so the folder exists here. server_ is declared
    // last and is destroyed first, so the server stops before the folder is removed.
    std::vector<std::string> args = {"--scenario",   dir_.write("scenario.json", document).string(),
                                     "--log",        log_path().string(),
                                     "--api-prefix", prefix_};
    if (scheme == Scheme::https) {
        const auto tls = make_self_signed_certificate(dir_.path());
        certificate_ = tls.cert;
        args.insert(args.end(), {"--tls-cert", tls.cert.string(), "--tls-key", tls.key.string()});
    }
    args.insert(args.end(), switches.begin(), switches.end());
    server_ = std::make_unique<FakeService>(args);
}

std::string FakeResultsService::base_url() const {
    return (certificate_.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(port());
}

std::vector<nlohmann::json> FakeResultsService::requests() const { return read_request_log(log_path()); }

std::vector<nlohmann::json> FakeResultsService::requests_to(const std::string& method, const std::string& path) const {
    std::vector<nlohmann::json> matching;
    // Each call rereads the whole log, so requests logged after an earlier call are included.
    for (auto& r : requests()) {
        if (r["method"] == method && r["path"] == path) matching.push_back(std::move(r));
    }
    return matching;
}

}  // namespace corvalite::testing
