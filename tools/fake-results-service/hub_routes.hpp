#pragma once
// The model hub's routes: files served by repository, revision and name.

#include <httplib.h>

#include "options.hpp"

namespace fake_service {

/// Installs GET /{owner}/{repo}/resolve/{revision}/{file} (and /blobs/{file} for --redirect).
void install_hub_routes(httplib::Server& server, const Options& options);

}  // namespace fake_service
