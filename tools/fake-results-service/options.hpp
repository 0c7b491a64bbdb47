#pragma once
// The server's command line: which folder it serves, which scenario it plays and
// which faults the hub routes play.

#include <optional>
#include <string>
#include <variant>

namespace fake_service {

/// How the server behaves; the hub switches apply to every hub request.
struct Options {
    std::string serve_dir;                ///< folder whose files the hub routes serve
    std::optional<int> status;            ///< answer every hub request with this status instead
    bool no_content_length = false;       ///< send bodies chunked, without a Content-Length
    bool truncate = false;                ///< announce the full length, send half, close the connection
    std::optional<std::size_t> cut_at;    ///< announce the full length, send this many bytes, close
    int slow_ms = 0;                      ///< pause between body chunks, in milliseconds
    bool redirect = false;                ///< hub routes answer 302 to /blobs/<file>, which serves the file
    std::string redirect_to;              ///< hub routes answer 302 to this address; empty for none
    int stall_ms = 0;                     ///< hub routes wait this long before the status line
    std::string hold_until;               ///< after the first body chunk, wait until this file exists
    std::size_t chunk_size = 256 * 1024;  ///< bytes per body chunk
    std::string log_path;                 ///< JSON-lines request log; empty for none
    std::string scenario_path;            ///< scripted answers (JSON); empty for the defaults only
    std::string api_prefix = "/api";      ///< where the results-service routes live
    std::string tls_cert;                 ///< PEM certificate; with tls_key, serve https
    std::string tls_key;                  ///< PEM private key of tls_cert
};

/// The usage text printed by --help and after a bad argument.
std::string usage_text();

/// Parses argv; a text result is the error to print (or "help" for --help).
std::variant<Options, std::string> parse_options(int argc, char** argv);

}  // namespace fake_service
