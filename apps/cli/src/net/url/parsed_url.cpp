/*
 * Derives two things from a ParsedUrl's fields: whether its path is opaque, and its whole text,
 * joined from parts that are already escaped.
 */
#include "net/url/parsed_url.hpp"

namespace corvalite::net {

bool has_opaque_path(const ParsedUrl& url) { return !url.host && !url.path.starts_with('/'); }

std::string url_href(const ParsedUrl& url) {
    std::string out = url.scheme + ":";
    if (url.host) {
        out += "//";
        // User information is written only when there is a host; an empty user name with a
        // password gives "//:pw@host".
        if (!url.username.empty() || !url.password.empty()) {
            out += url.username;
            if (!url.password.empty()) {
                out += ':';
                out += url.password;
            }
            out += '@';
        }
        out += *url.host;
        if (url.port) {
            out += ':';
            out += std::to_string(*url.port);
        }
    } else if (url.path.starts_with("//")) {
        // Without "/." the first path segment would read back as a host.
        out += "/.";
    }
    out += url.path;
    if (url.query) {
        out += '?';
        out += *url.query;
    }
    if (url.fragment) {
        out += '#';
        out += *url.fragment;
    }
    return out;
}

}  // namespace corvalite::net
