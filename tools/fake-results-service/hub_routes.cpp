#include "hub_routes.hpp"

#include <filesystem>
#include <string>

#include "file_body.hpp"

namespace fake_service {
namespace {

/// A file name that stays inside the served folder.
bool is_plain_name(const std::string& name) {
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

void install_hub_routes(httplib::Server& server, const Options& options) {
    // The revision may itself contain slashes (refs/pr/1); the file is the last segment.
    server.Get(R"(/([^/]+)/([^/]+)/resolve/(.+)/([^/]+))",
               [&options](const httplib::Request& req, httplib::Response& res) {
                   if (options.status) {
                       answer_text(res, *options.status, "status " + std::to_string(*options.status));
                       return;
                   }
                   const std::string file = req.matches[4];
                   if (options.redirect) {
                       res.set_redirect("/blobs/" + file, 302);
                       return;
                   }
                   serve_named_file(file, res, options);
               });
    server.Get(R"(/blobs/([^/]+))", [&options](const httplib::Request& req, httplib::Response& res) {
        serve_named_file(req.matches[1], res, options);
    });
}

}  // namespace fake_service
