#include "options.hpp"

#include <charconv>
#include <string_view>

namespace fake_service {
namespace {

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
           "\n"
           "Model hub: GET /{owner}/{repo}/resolve/{revision}/{file} serves {file} from --serve-dir.\n"
           "  --serve-dir DIR        folder of served files (404 when a file is missing)\n"
           "  --status CODE          answer hub requests with CODE and a short text body\n"
           "  --no-content-length    send the body chunked, without a Content-Length\n"
           "  --truncate             announce the whole length, send half, close the connection\n"
           "  --slow-ms N            pause N milliseconds between body chunks\n"
           "  --redirect             answer 302 to /blobs/{file}, which serves the file\n"
           "  --chunk-size BYTES     size of the body chunks (default 262144)\n"
           "  --log FILE             append one JSON line per request (method, path, headers)\n";
}

std::variant<Options, std::string> parse_options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        auto number = [&](long long min, long long max) -> std::optional<long long> {
            const auto v = value();
            if (!v) return std::nullopt;
            const auto n = parse_number(*v);
            if (!n || *n < min || *n > max) return std::nullopt;
            return n;
        };
        if (arg == "--help" || arg == "-h") return std::string("help");
        if (arg == "--serve-dir") {
            const auto v = value();
            if (!v) return std::string("--serve-dir needs a folder");
            o.serve_dir = *v;
        } else if (arg == "--status") {
            const auto n = number(100, 599);
            if (!n) return std::string("--status needs a code from 100 to 599");
            o.status = static_cast<int>(*n);
        } else if (arg == "--no-content-length") {
            o.no_content_length = true;
        } else if (arg == "--truncate") {
            o.truncate = true;
        } else if (arg == "--slow-ms") {
            const auto n = number(0, 60'000);
            if (!n) return std::string("--slow-ms needs milliseconds from 0 to 60000");
            o.slow_ms = static_cast<int>(*n);
        } else if (arg == "--redirect") {
            o.redirect = true;
        } else if (arg == "--chunk-size") {
            const auto n = number(1, 16 << 20);
            if (!n) return std::string("--chunk-size needs a byte count from 1 to 16777216");
            o.chunk_size = static_cast<std::size_t>(*n);
        } else if (arg == "--log") {
            const auto v = value();
            if (!v) return std::string("--log needs a file");
            o.log_path = *v;
        } else {
            return "unknown argument: " + std::string(arg);
        }
    }
    return o;
}

}  // namespace fake_service
