#pragma once
// Serves a file as a response body, playing the body faults the options ask for.

#include <filesystem>

#include <httplib.h>

#include "options.hpp"

namespace fake_service {

/// Sets `res` to stream the file (status 200), honouring --no-content-length,
/// --truncate, --slow-ms and --chunk-size. Returns false when the file cannot be opened.
bool serve_file(httplib::Response& res, const std::filesystem::path& file, const Options& options);

}  // namespace fake_service
