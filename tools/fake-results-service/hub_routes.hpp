#pragma once
// The model hub's routes: files served by repository, revision and name.

#include <httplib.h>

#include "options.hpp"

namespace fake_service {

/// Answers GET /{owner}/{repo}/resolve/{revision}/{file} (and /blobs/{file} for
/// --redirect); false when the request is not for the hub. `port` is the server's own.
bool answer_hub_request(const httplib::Request& req, httplib::Response& res, const Options& options, int port);

}  // namespace fake_service
