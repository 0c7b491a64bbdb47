/*
 * Reads the command line into Options, returning either the filled Options or a text naming the
 * first problem; the text "help" means help was asked for and is not an error. Switches that take
 * a file or folder are table-driven through a pointer to an Options member, numeric switches go
 * through a whole-string number parse and an inclusive range check, and flags only set booleans.
 * Parsing stops at the first bad argument, and only after every argument is read are the
 * certificate and key checked to come together. usage_text is the matching help text.
 */
#include "options.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

namespace fake_service {
namespace {

/// A switch whose value is a file or folder name, taken as it is.
struct PathSwitch {
    std::string_view name;
    // The Options member the value is stored into, which lets one branch of parse_options serve
    // every path switch.
    std::string Options::*field;
    // Appended after "needs" in the error, giving for example "--log needs a file".
    std::string_view needs;
};

// A switch given twice keeps its last value, since each occurrence assigns again.
const PathSwitch kPathSwitches[] = {
    {"--serve-dir", &Options::serve_dir, "a folder"},  {"--log", &Options::log_path, "a file"},
    {"--scenario", &Options::scenario_path, "a file"}, {"--tls-cert", &Options::tls_cert, "a file"},
    {"--tls-key", &Options::tls_key, "a file"},        {"--hold-until", &Options::hold_until, "a file"},
};

// Base-ten parse that must consume the whole text: "12x", "" and "+5" give nullopt, as does a
// value beyond long long; "-3" parses and is left to the caller's range check.
std::optional<long long> parse_number(std::string_view text) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

std::string usage_text() {
    return "usage: fake-results-service [options]\n"
           "Listens on 127.0.0.1 at a free port and prints the port on its first output line.\n"
           "With --tls-cert and --tls-key it speaks https instead of http.\n"
           "\n"
           "Results service (below --api-prefix, default /api), answers when the scenario names none:\n"
           "  GET  {prefix}/health                      200 {\"status\":\"ok\"}\n"
           "  GET  {prefix} and {prefix}/               200 capabilities naming the two session paths\n"
           "  POST {prefix}/benchmark-sessions/start    404 {\"error\":\"no session scripted\",\"success\":false}\n"
           "  POST {prefix}/benchmarks/submit-verified  200 {\"submission_id\":\"fake-submission\",\"success\":true}\n"
           "  POST {prefix}/benchmarks/submit           200 {\"submission_id\":\"fake-submission\",\"success\":true}\n"
           "  POST {prefix}/events                      204, no body\n"
           "  GET  {prefix}/capabilities/catalog        404 {\"error\":\"no catalogue scripted\"}\n"
           "  GET  /results/...                         200, a small HTML page\n"
           "  --api-prefix PATH      path of the results service (begins with /, no trailing /)\n"
           "  --scenario FILE        scripted answers, JSON:\n"
           "                           {\"routes\": {\"METHOD /path\": ANSWER or [ANSWER, ...]}}\n"
           "                         The path is matched exactly, without the query; scripted routes come\n"
           "                         before every other route. A list answers its requests in order and\n"
           "                         its last answer repeats. ANSWER keys (all optional):\n"
           "                           status          100-599 (default 200)\n"
           "                           body            a text sent as it is, or any other JSON value sent\n"
           "                                           as compact JSON (default empty)\n"
           "                           headers         {\"Name\": \"value\"} (Content-Type defaults to\n"
           "                                           application/json)\n"
           "                           delay_ms        wait before the status line (0-600000)\n"
           "                           chunk_bytes     send the body this many bytes at a time\n"
           "                           chunk_pause_ms  pause before each chunk after the first (0-600000)\n"
           "                           close           true: after the delay, close without answering\n"
           "                           cut_after_bytes announce the whole body, send this many bytes of it,\n"
           "                                           then close the connection\n"
           "                           pad_bytes       send this many blanks before the body (up to 2^40)\n"
           "                           repeat          send the body this many times over (up to 2^40)\n"
           "                           chunked         true: send the body chunked, without a Content-Length\n"
           "                         {PORT} in a body or header value becomes the server's port.\n"
           "  --tls-cert FILE        serve https with this PEM certificate (needs --tls-key)\n"
           "  --tls-key FILE         the certificate's PEM private key\n"
           "\n"
           "Model hub: GET /{owner}/{repo}/resolve/{revision}/{file} serves {file} from --serve-dir.\n"
           "  --serve-dir DIR        folder of served files (404 when a file is missing)\n"
           "  --status CODE          answer hub requests with CODE and a short text body\n"
           "  --no-content-length    send the body chunked, without a Content-Length\n"
           "  --truncate             announce the whole length, send half, close the connection\n"
           "  --cut-at BYTES         announce the whole length, send BYTES of it, close the connection\n"
           "  --slow-ms N            pause N milliseconds between body chunks (up to 600000)\n"
           "  --stall-ms N           wait N milliseconds before the status line (up to 600000)\n"
           "  --hold-until FILE      after the first body chunk, hold the rest until FILE exists\n"
           "  --redirect             answer 302 to /blobs/{file}, which serves the file\n"
           "  --redirect-to URL      answer 302 to URL ({PORT} becomes the server's port)\n"
           "  --chunk-size BYTES     size of the body chunks (default 262144)\n"
           "\n"
           "  --log FILE             append one JSON line per request: method, path, query (as sent),\n"
           "                         target (the request line's, as sent), headers, body (invalid UTF-8\n"
           "                         replaced)\n"
           "\n"
           "As a proxy (http_proxy pointing here), a request for an absolute address is logged with\n"
           "that address as its target and answered as the origin would answer its path.\n";
}

std::variant<Options, std::string> parse_options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Steps i past the value it returns, so the loop's own ++i lands on the next switch; at
        // the last argument it returns nullopt and leaves i alone.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        // Consumes the next argument even when it is not a number; both bounds are inclusive, so
        // "--status 599" passes and "--status 600" fails.
        auto number = [&](long long min, long long max) -> std::optional<long long> {
            const auto v = value();
            if (!v) return std::nullopt;
            const auto n = parse_number(*v);
            if (!n || *n < min || *n > max) return std::nullopt;
            return n;
        };
        // Arguments are checked in order, so an error in an earlier argument is returned before a
        // later --help is seen.
        if (arg == "--help" || arg == "-h") return std::string("help");
        const auto* path = std::find_if(std::begin(kPathSwitches), std::end(kPathSwitches),
                                        [&](const PathSwitch& p) { return p.name == arg; });
        if (path != std::end(kPathSwitches)) {
            const auto v = value();
            if (!v) return std::string(path->name) + " needs " + std::string(path->needs);
            // The value is copied into the member's string; its contents are not checked, so an
            // empty name is stored as given.
            o.*(path->field) = *v;
        } else if (arg == "--status") {
            const auto n = number(100, 599);
            if (!n) return std::string("--status needs a code from 100 to 599");
            o.status = static_cast<int>(*n);
        } else if (arg == "--no-content-length") {
            o.no_content_length = true;
        } else if (arg == "--truncate") {
            o.truncate = true;
        } else if (arg == "--cut-at") {
            // The upper bound 1LL << 40 is 1099511627776 bytes; a cut at or past the file's size
            // leaves the body whole.
            const auto n = number(0, 1LL << 40);
            if (!n) return std::string("--cut-at needs a byte count from 0");
            o.cut_at = static_cast<std::size_t>(*n);
        } else if (arg == "--slow-ms") {
            const auto n = number(0, 600'000);
            if (!n) return std::string("--slow-ms needs milliseconds from 0 to 600000");
            o.slow_ms = static_cast<int>(*n);
        } else if (arg == "--stall-ms") {
            const auto n = number(0, 600'000);
            if (!n) return std::string("--stall-ms needs milliseconds from 0 to 600000");
            o.stall_ms = static_cast<int>(*n);
        } else if (arg == "--redirect-to") {
            const auto v = value();
            // Only emptiness is refused here; a {PORT} in the address is replaced when the
            // redirect is sent.
            if (!v || v->empty()) return std::string("--redirect-to needs an address");
            o.redirect_to = *v;
        } else if (arg == "--redirect") {
            o.redirect = true;
        } else if (arg == "--chunk-size") {
            // 16 << 20 is 16777216; zero is refused because serve_file sizes its read buffer by
            // this value, and a zero-byte pread returns 0, which ends every body at once.
            const auto n = number(1, 16 << 20);
            if (!n) return std::string("--chunk-size needs a byte count from 1 to 16777216");
            o.chunk_size = static_cast<std::size_t>(*n);
        } else if (arg == "--api-prefix") {
            const auto v = value();
            // Needs at least two characters, a leading slash and no trailing slash: "/api" passes,
            // while "/", "api" and "/api/" fail.
            if (!v || v->size() < 2 || v->front() != '/' || v->back() == '/') {
                return std::string("--api-prefix needs a path that begins with / and does not end with /");
            }
            o.api_prefix = *v;
        } else {
            // Anything unmatched ends up here, including a stray value and any single-dash form
            // other than -h.
            return "unknown argument: " + std::string(arg);
        }
    }
    // One of the two without the other is refused; with both empty the server speaks plain http.
    if (o.tls_cert.empty() != o.tls_key.empty()) return std::string("--tls-cert and --tls-key go together");
    return o;
}

}  // namespace fake_service
