/*
 * Answers model hub requests: a GET or HEAD whose path has the resolve form or the blob form is
 * matched by regular expression, and the options then decide whether the answer is a fixed status,
 * a redirect or the named file streamed by serve_file. A file name is checked to be a single path
 * segment before it is joined to the served folder, and any failure to serve becomes a plain-text
 * 404. Requests it does not handle return false so the caller can fall through to a 404 of its
 * own.
 */
#include "hub_routes.hpp"

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "answer_playback.hpp"
#include "file_body.hpp"

namespace fake_service {
namespace {

/// A file name that stays inside the served folder.
bool is_plain_name(const std::string& name) {
    // Rejecting empty, "." and "..", any slash and any NUL keeps the joined path a single entry
    // directly inside serve_dir.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

void answer_text(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text + "\n", "text/plain");
}

void serve_named_file(const std::string& name, httplib::Response& res, const Options& options) {
    if (!is_plain_name(name) || options.serve_dir.empty() ||
        !serve_file(res, std::filesystem::path(options.serve_dir) / name, options)) {
        answer_text(res, 404, "Entry not found");
    }
}

}  // namespace

bool answer_hub_request(const httplib::Request& req, httplib::Response& res, const Options& options, int port) {
    if (req.method != "GET" && req.method != "HEAD") return false;
    // The revision may itself contain slashes (refs/pr/1); the file is the last segment.
    static const std::regex resolve(R"(/([^/]+)/([^/]+)/resolve/(.+)/([^/]+))");
    static const std::regex blob(R"(/blobs/([^/]+))");
    std::smatch m;
    if (std::regex_match(req.path, m, resolve)) {
        if (options.stall_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.stall_ms));
        // The stall applies first and to every resolve request, then --status wins over
        // --redirect, which wins over --redirect-to; serving the file comes last.
        if (options.status) {
            answer_text(res, *options.status, "status " + std::to_string(*options.status));
            return true;
        }
        const std::string file = m[4];
        if (options.redirect) {
            res.set_redirect("/blobs/" + file, 302);
            return true;
        }
        if (!options.redirect_to.empty()) {
            res.set_redirect(with_port(options.redirect_to, port), 302);
            return true;
        }
        serve_named_file(file, res, options);
        return true;
    }
    // Blob requests skip the stall, the status and the redirects and always try the file.
    if (std::regex_match(req.path, m, blob)) {
        serve_named_file(m[1], res, options);
        return true;
    }
    return false;
}

}  // namespace fake_service
