#pragma once
// The server's command line: which folder it serves and which faults it plays.

#include <optional>
#include <string>
#include <variant>

namespace fake_service {

/// How the server behaves; every switch applies to every served request.
struct Options {
    std::string serve_dir;           ///< folder whose files the hub routes serve
    std::optional<int> status;       ///< answer every hub request with this status instead
    bool no_content_length = false;  ///< send bodies chunked, without a Content-Length
    bool truncate = false;           ///< announce the full length, send half, close the connection
    int slow_ms = 0;                 ///< pause between body chunks, in milliseconds
    bool redirect = false;           ///< hub routes answer 302 to /blobs/<file>, which serves the file
    std::size_t chunk_size = 256 * 1024;  ///< bytes per body chunk
    std::string log_path;            ///< JSON-lines request log; empty for none
};

/// The usage text printed by --help and after a bad argument.
std::string usage_text();

/// Parses argv; a text result is the error to print (or "help" for --help).
std::variant<Options, std::string> parse_options(int argc, char** argv);

}  // namespace fake_service
