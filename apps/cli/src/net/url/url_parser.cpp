// The WHATWG "basic URL parser" for an absolute address (no base, no state override),
// one state per case of its state machine. It walks bytes rather than code points: every
// delimiter is ASCII, so a UTF-8 sequence is never cut; it is escaped byte by byte, or
// converted whole with the host that holds it.

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "common/ascii.hpp"
#include "net/url/parsed_url.hpp"
#include "net/url/percent_encode.hpp"
#include "net/url/url_faults.hpp"
#include "net/url/url_host.hpp"
#include "net/url/url_syntax.hpp"

namespace corvalite::net {
namespace {

constexpr int kEof = -1;

enum class State {
    SchemeStart,
    Scheme,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    PathOrAuthority,
    Authority,
    Host,
    Port,
    File,
    FileSlash,
    FileHost,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment,
};

using url_syntax::clean_input;
using url_syntax::default_port;
using url_syntax::is_alpha;
using url_syntax::is_digit;
using url_syntax::is_double_dot_segment;
using url_syntax::is_normalized_windows_drive_letter;
using url_syntax::is_single_dot_segment;
using url_syntax::is_special_scheme;
using url_syntax::is_windows_drive_letter;

class Parser {
public:
    explicit Parser(std::string input) : in_(std::move(input)) {}

    Result<ParsedUrl> run();

private:
    int at(std::ptrdiff_t i) const {
        return i >= 0 && static_cast<std::size_t>(i) < in_.size() ? static_cast<unsigned char>(in_[i]) : kEof;
    }
    bool special() const { return is_special_scheme(url_.scheme); }
    // A "/" that ends a path segment; a backslash counts in special schemes.
    bool is_slash(int c) const { return c == '/' || (special() && c == '\\'); }
    bool ends_authority(int c) const { return c == kEof || c == '?' || c == '#' || is_slash(c); }

    // Reads one byte (or kEof) in the current state: one function per state below.
    std::optional<Error> step(int c);
    // The first letter of the scheme; an address without one is relative.
    std::optional<Error> scheme_start(int c);
    // The rest of the scheme, up to its colon.
    std::optional<Error> scheme(int c);
    // After "scheme:": a file address, a special one, one with an authority, or an opaque path.
    void after_scheme();
    // The "//" after a special scheme, which may be missing.
    void special_authority_slashes(int c);
    // Any further slashes (and backslashes) before the authority.
    void special_authority_ignore_slashes(int c);
    // User information up to the last "@", then the host is read again from its start.
    std::optional<Error> authority(int c);
    // The host up to a colon (outside brackets) or the end of the authority.
    std::optional<Error> host(int c);
    // Parses the buffered host into the URL and moves on to `next`.
    std::optional<Error> take_host(State next);
    // The decimal port, left out when it is the scheme's default.
    std::optional<Error> port(int c);
    // "file:" with its empty host, then the first slash.
    void file(int c);
    // The host of a file address, a drive letter, or nothing ("localhost" reads as nothing).
    std::optional<Error> file_host(int c);
    // Where the path begins, or a query or fragment without a path.
    void path_start(int c);
    // One path segment at a time, with "." and ".." resolved.
    void path(int c);
    // The path of a non-special address without "//": kept as written, escaped.
    void opaque_path(int c);
    // The query after "?", escaped by the scheme's set.
    void query(int c);
    // The fragment after "#", escaped.
    void fragment(int c);
    // Drops the last path segment for "..".
    void shorten_path();
    // Goes to `next` after a slash; anything else begins the path and is read again.
    void slash_or_path(bool slash, State next) {
        if (slash) {
            state_ = next;
        } else {
            state_ = State::Path;
            --p_;
        }
    }
    void start_query() {
        url_.query = "";
        state_ = State::Query;
    }
    void start_fragment() {
        url_.fragment = "";
        state_ = State::Fragment;
    }

    std::string in_;
    std::ptrdiff_t p_ = 0;
    State state_ = State::SchemeStart;
    std::string buffer_;
    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
    bool opaque_path_ = false;
    std::vector<std::string> segments_;
    ParsedUrl url_;
};

Result<ParsedUrl> Parser::run() {
    while (true) {
        const int c = at(p_);
        if (auto failure = step(c)) return *failure;
        if (static_cast<std::size_t>(p_) >= in_.size()) break;
        ++p_;
    }
    if (!opaque_path_) {
        url_.path.clear();
        for (const std::string& segment : segments_) url_.path += "/" + segment;
    }
    return url_;
}

std::optional<Error> Parser::step(int c) {
    switch (state_) {
        case State::SchemeStart: return scheme_start(c);
        case State::Scheme: return scheme(c);
        case State::SpecialAuthoritySlashes: special_authority_slashes(c); break;
        case State::SpecialAuthorityIgnoreSlashes: special_authority_ignore_slashes(c); break;
        case State::PathOrAuthority: slash_or_path(c == '/', State::Authority); break;
        case State::Authority: return authority(c);
        case State::Host: return host(c);
        case State::Port: return port(c);
        case State::File: file(c); break;
        case State::FileSlash: slash_or_path(c == '/' || c == '\\', State::FileHost); break;
        case State::FileHost: return file_host(c);
        case State::PathStart: path_start(c); break;
        case State::Path: path(c); break;
        case State::OpaquePath: opaque_path(c); break;
        case State::Query: query(c); break;
        case State::Fragment: fragment(c); break;
    }
    return std::nullopt;
}

std::optional<Error> Parser::scheme_start(int c) {
    if (!is_alpha(c)) return Error(std::string(url_faults::kRelativeWithoutBase));
    buffer_ += ascii_lower(static_cast<char>(c));
    state_ = State::Scheme;
    return std::nullopt;
}

std::optional<Error> Parser::scheme(int c) {
    if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
        buffer_ += ascii_lower(static_cast<char>(c));
        return std::nullopt;
    }
    if (c != ':') return Error(std::string(url_faults::kRelativeWithoutBase));
    url_.scheme = std::move(buffer_);
    buffer_.clear();
    after_scheme();
    return std::nullopt;
}

void Parser::after_scheme() {
    if (url_.scheme == "file") {
        state_ = State::File;
    } else if (special()) {
        state_ = State::SpecialAuthoritySlashes;
    } else if (at(p_ + 1) == '/') {
        state_ = State::PathOrAuthority;
        ++p_;
    } else {
        opaque_path_ = true;
        state_ = State::OpaquePath;
    }
}

void Parser::special_authority_slashes(int c) {
    state_ = State::SpecialAuthorityIgnoreSlashes;
    if (c == '/' && at(p_ + 1) == '/') ++p_;
    else --p_;
}

void Parser::special_authority_ignore_slashes(int c) {
    if (c != '/' && c != '\\') {
        state_ = State::Authority;
        --p_;
    }
}

std::optional<Error> Parser::authority(int c) {
    if (c == '@') {
        // Only the last "@" ends the user information; earlier ones belong to it.
        if (at_sign_seen_) buffer_.insert(0, "%40");
        at_sign_seen_ = true;
        for (char b : buffer_) {
            if (b == ':' && !password_token_seen_) {
                password_token_seen_ = true;
                continue;
            }
            append_percent_encoded(password_token_seen_ ? url_.password : url_.username, static_cast<unsigned char>(b),
                                   PercentEncodeSet::Userinfo);
        }
        buffer_.clear();
    } else if (ends_authority(c)) {
        if (at_sign_seen_ && buffer_.empty()) return Error(std::string(url_faults::kEmptyHost));
        p_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
        buffer_.clear();
        state_ = State::Host;
    } else {
        buffer_ += static_cast<char>(c);
    }
    return std::nullopt;
}

std::optional<Error> Parser::host(int c) {
    if (c == ':' && !inside_brackets_) {
        if (buffer_.empty()) return Error(std::string(url_faults::kEmptyHost));
        return take_host(State::Port);
    }
    if (ends_authority(c)) {
        --p_;
        if (special() && buffer_.empty()) return Error(std::string(url_faults::kEmptyHost));
        return take_host(State::PathStart);
    }
    if (c == '[') inside_brackets_ = true;
    if (c == ']') inside_brackets_ = false;
    buffer_ += static_cast<char>(c);
    return std::nullopt;
}

std::optional<Error> Parser::take_host(State next) {
    auto parsed = parse_url_host(buffer_, !special());
    if (!parsed) return parsed.error();
    url_.host = std::move(*parsed);
    buffer_.clear();
    state_ = next;
    return std::nullopt;
}

std::optional<Error> Parser::port(int c) {
    if (is_digit(c)) {
        buffer_ += static_cast<char>(c);
        return std::nullopt;
    }
    if (!ends_authority(c)) return Error(std::string(url_faults::kInvalidPort));
    if (!buffer_.empty()) {
        std::uint32_t value = 0;
        for (char d : buffer_) {
            value = value * 10 + static_cast<std::uint32_t>(d - '0');
            if (value > std::numeric_limits<std::uint16_t>::max()) return Error(std::string(url_faults::kInvalidPort));
        }
        const auto port = static_cast<std::uint16_t>(value);
        url_.port = port == default_port(url_.scheme) ? std::nullopt : std::optional<std::uint16_t>(port);
        buffer_.clear();
    }
    state_ = State::PathStart;
    --p_;
    return std::nullopt;
}

void Parser::file(int c) {
    url_.host = "";
    slash_or_path(c == '/' || c == '\\', State::FileSlash);
}

std::optional<Error> Parser::file_host(int c) {
    if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') {
        buffer_ += static_cast<char>(c);
        return std::nullopt;
    }
    --p_;
    if (is_windows_drive_letter(buffer_)) {
        // "file://C:/x" names a drive, not a host; the buffer starts the path.
        state_ = State::Path;
        return std::nullopt;
    }
    if (!buffer_.empty()) {
        auto parsed = parse_url_host(buffer_, false);
        if (!parsed) return parsed.error();
        url_.host = *parsed == "localhost" ? std::string() : std::move(*parsed);
        buffer_.clear();
    }
    state_ = State::PathStart;
    return std::nullopt;
}

void Parser::path_start(int c) {
    if (special()) {
        state_ = State::Path;
        if (c != '/' && c != '\\') --p_;
    } else if (c == '?') {
        start_query();
    } else if (c == '#') {
        start_fragment();
    } else if (c != kEof) {
        state_ = State::Path;
        if (c != '/') --p_;
    }
}

void Parser::path(int c) {
    if (c != kEof && !is_slash(c) && c != '?' && c != '#') {
        append_percent_encoded(buffer_, static_cast<unsigned char>(c), PercentEncodeSet::Path);
        return;
    }
    const bool slash = is_slash(c);
    if (is_double_dot_segment(buffer_)) {
        shorten_path();
        if (!slash) segments_.emplace_back();
    } else if (is_single_dot_segment(buffer_)) {
        if (!slash) segments_.emplace_back();
    } else {
        if (url_.scheme == "file" && segments_.empty() && is_windows_drive_letter(buffer_)) buffer_[1] = ':';
        segments_.push_back(std::move(buffer_));
    }
    buffer_.clear();
    if (c == '?') {
        start_query();
    } else if (c == '#') {
        start_fragment();
    }
}

void Parser::opaque_path(int c) {
    if (c == '?') {
        start_query();
    } else if (c == '#') {
        start_fragment();
    } else if (c != kEof) {
        append_percent_encoded(url_.path, static_cast<unsigned char>(c), PercentEncodeSet::C0Control);
    }
}

void Parser::query(int c) {
    if (c == '#') {
        start_fragment();
    } else if (c != kEof) {
        append_percent_encoded(*url_.query, static_cast<unsigned char>(c),
                               special() ? PercentEncodeSet::SpecialQuery : PercentEncodeSet::Query);
    }
}

void Parser::fragment(int c) {
    if (c != kEof) append_percent_encoded(*url_.fragment, static_cast<unsigned char>(c), PercentEncodeSet::Fragment);
}

void Parser::shorten_path() {
    // A file address never climbs above its drive letter.
    const bool drive_root =
        url_.scheme == "file" && segments_.size() == 1 && is_normalized_windows_drive_letter(segments_[0]);
    if (!drive_root && !segments_.empty()) segments_.pop_back();
}

}  // namespace

Result<ParsedUrl> parse_url(std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) return Error(std::string(url_faults::kTooLong));
    return Parser(clean_input(text)).run();
}

}  // namespace corvalite::net
