// The WHATWG "basic URL parser", with or without a base address (no state override),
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
    NoScheme,
    SpecialRelativeOrAuthority,
    PathOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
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
using url_syntax::starts_with_windows_drive_letter;

// The segments of a path that is not opaque: "/a/b" holds "a" and "b", "/" one empty
// segment, "" none.
std::vector<std::string> path_segments(std::string_view path) {
    std::vector<std::string> segments;
    if (path.empty()) return segments;
    path.remove_prefix(1);
    while (true) {
        const std::size_t slash = path.find('/');
        segments.emplace_back(path.substr(0, slash));
        if (slash == std::string_view::npos) return segments;
        path.remove_prefix(slash + 1);
    }
}

class Parser {
public:
    Parser(std::string input, const ParsedUrl* base) : in_(std::move(input)), base_(base) {}

    Result<ParsedUrl> run();

private:
    int at(std::ptrdiff_t i) const {
        return i >= 0 && static_cast<std::size_t>(i) < in_.size() ? static_cast<unsigned char>(in_[i]) : kEof;
    }
    bool special() const { return is_special_scheme(url_.scheme); }
    // A "/" that ends a path segment; a backslash counts in special schemes.
    bool is_slash(int c) const { return c == '/' || (special() && c == '\\'); }
    bool ends_authority(int c) const { return c == kEof || c == '?' || c == '#' || is_slash(c); }
    bool file_base() const { return base_ && base_->scheme == "file"; }
    // Whether the text from the current byte on begins with a drive letter.
    bool drive_letter_follows() const {
        return starts_with_windows_drive_letter(std::string_view(in_).substr(static_cast<std::size_t>(p_)));
    }

    // Reads one byte (or kEof) in the current state: one function per state below.
    std::optional<Error> step(int c);
    // The first letter of the scheme; an address without one is relative.
    void scheme_start(int c);
    // The rest of the scheme, up to its colon; without one the whole text is relative.
    void scheme(int c);
    // After "scheme:": a file address, one relative to a base of the same special scheme,
    // a special one, one with an authority, or an opaque path.
    void after_scheme();
    // A relative address: it needs a base, and one with an opaque path takes only a fragment.
    std::optional<Error> no_scheme(int c);
    // "scheme:" of the base's special scheme: "//" begins an authority, anything else is relative.
    void special_relative_or_authority(int c);
    // A relative address against a base that is not a file address: a slash begins a
    // path or an authority; anything else keeps the base's authority and some of its path.
    void relative(int c);
    // After the first slash: another begins an authority; else the path replaces the base's.
    void relative_slash(int c);
    // Takes the base's user information, host and port.
    void copy_base_authority();
    // Takes the base's path and query, and reads a query or fragment that follows; true
    // when a path of its own follows instead (the query is then dropped, the path left to
    // the caller).
    bool keeps_base_path_unless_path_follows(int c);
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
    // "file:" with its empty host, then the first slash; against a file base, what the
    // relative address keeps of the base.
    void file(int c);
    // After one slash of a file address: another begins a host; else the base's host and
    // drive letter stay.
    void file_slash(int c);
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
            read_again_in(State::Path);
        }
    }
    // The current byte is read again in `next`.
    void read_again_in(State next) {
        state_ = next;
        --p_;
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
    const ParsedUrl* base_;  // none for an absolute address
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
        // Signed: a state may step back to before the first byte, to read it next.
        if (p_ >= static_cast<std::ptrdiff_t>(in_.size())) break;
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
        case State::SchemeStart: scheme_start(c); break;
        case State::Scheme: scheme(c); break;
        case State::NoScheme: return no_scheme(c);
        case State::SpecialRelativeOrAuthority: special_relative_or_authority(c); break;
        case State::PathOrAuthority: slash_or_path(c == '/', State::Authority); break;
        case State::Relative: relative(c); break;
        case State::RelativeSlash: relative_slash(c); break;
        case State::SpecialAuthoritySlashes: special_authority_slashes(c); break;
        case State::SpecialAuthorityIgnoreSlashes: special_authority_ignore_slashes(c); break;
        case State::Authority: return authority(c);
        case State::Host: return host(c);
        case State::Port: return port(c);
        case State::File: file(c); break;
        case State::FileSlash: file_slash(c); break;
        case State::FileHost: return file_host(c);
        case State::PathStart: path_start(c); break;
        case State::Path: path(c); break;
        case State::OpaquePath: opaque_path(c); break;
        case State::Query: query(c); break;
        case State::Fragment: fragment(c); break;
    }
    return std::nullopt;
}

void Parser::scheme_start(int c) {
    if (!is_alpha(c)) {
        read_again_in(State::NoScheme);
        return;
    }
    buffer_ += ascii_lower(static_cast<char>(c));
    state_ = State::Scheme;
}

void Parser::scheme(int c) {
    if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
        buffer_ += ascii_lower(static_cast<char>(c));
        return;
    }
    if (c != ':') {
        // Not a scheme after all ("a/b", "x?y"): the whole text is read again.
        buffer_.clear();
        state_ = State::NoScheme;
        p_ = -1;
        return;
    }
    url_.scheme = std::move(buffer_);
    buffer_.clear();
    after_scheme();
}

void Parser::after_scheme() {
    if (url_.scheme == "file") {
        state_ = State::File;
    } else if (special() && base_ && base_->scheme == url_.scheme) {
        state_ = State::SpecialRelativeOrAuthority;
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

std::optional<Error> Parser::no_scheme(int c) {
    if (!base_) return Error(std::string(url_faults::kRelativeWithoutBase));
    if (has_opaque_path(*base_)) {
        if (c != '#') return Error(std::string(url_faults::kRelativeToOpaqueBase));
        url_.scheme = base_->scheme;
        url_.path = base_->path;
        url_.query = base_->query;
        opaque_path_ = true;
        start_fragment();
        return std::nullopt;
    }
    read_again_in(file_base() ? State::File : State::Relative);
    return std::nullopt;
}

void Parser::special_relative_or_authority(int c) {
    if (c == '/' && at(p_ + 1) == '/') {
        state_ = State::SpecialAuthorityIgnoreSlashes;
        ++p_;
    } else {
        read_again_in(State::Relative);
    }
}

void Parser::relative(int c) {
    url_.scheme = base_->scheme;
    if (is_slash(c)) {
        state_ = State::RelativeSlash;
        return;
    }
    copy_base_authority();
    if (keeps_base_path_unless_path_follows(c)) {
        // The last segment of the base is replaced.
        shorten_path();
        read_again_in(State::Path);
    }
}

bool Parser::keeps_base_path_unless_path_follows(int c) {
    segments_ = path_segments(base_->path);
    url_.query = base_->query;
    if (c == '?') {
        start_query();
    } else if (c == '#') {
        start_fragment();
    } else if (c != kEof) {
        url_.query.reset();
        return true;
    }
    return false;
}

void Parser::relative_slash(int c) {
    if (special() && (c == '/' || c == '\\')) {
        state_ = State::SpecialAuthorityIgnoreSlashes;
    } else if (c == '/') {
        state_ = State::Authority;
    } else {
        copy_base_authority();
        read_again_in(State::Path);
    }
}

void Parser::copy_base_authority() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
}

void Parser::special_authority_slashes(int c) {
    state_ = State::SpecialAuthorityIgnoreSlashes;
    if (c == '/' && at(p_ + 1) == '/')
        ++p_;
    else
        --p_;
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
    url_.scheme = "file";
    url_.host = "";
    if (c == '/' || c == '\\') {
        state_ = State::FileSlash;
        return;
    }
    if (!file_base()) {
        read_again_in(State::Path);
        return;
    }
    url_.host = base_->host;
    if (keeps_base_path_unless_path_follows(c)) {
        // A drive letter starts a path of its own; anything else replaces the last segment.
        if (drive_letter_follows()) {
            segments_.clear();
        } else {
            shorten_path();
        }
        read_again_in(State::Path);
    }
}

void Parser::file_slash(int c) {
    if (c == '/' || c == '\\') {
        state_ = State::FileHost;
        return;
    }
    if (file_base()) {
        url_.host = base_->host;
        // "/x" against "file:///C:/y" stays on drive C:.
        const std::vector<std::string> base_segments = path_segments(base_->path);
        if (!drive_letter_follows() && !base_segments.empty() &&
            is_normalized_windows_drive_letter(base_segments.front())) {
            segments_.push_back(base_segments.front());
        }
    }
    read_again_in(State::Path);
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

Result<ParsedUrl> parse(std::string_view text, const ParsedUrl* base) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) return Error(std::string(url_faults::kTooLong));
    return Parser(clean_input(text), base).run();
}

}  // namespace

Result<ParsedUrl> parse_url(std::string_view text) { return parse(text, nullptr); }

Result<ParsedUrl> parse_url(std::string_view text, const ParsedUrl& base) { return parse(text, &base); }

}  // namespace corvalite::net
