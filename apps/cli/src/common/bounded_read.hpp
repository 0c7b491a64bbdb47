#pragma once
// Reading a whole file into memory without letting a huge or endless one (a device such
// as /dev/zero, a runaway /proc file) take all of it.

#include <cstddef>
#include <filesystem>
#include <string>

#include "common/error.hpp"

namespace corvalite {

/// The whole content of the file at `path`, or an error whose message is the reason it
/// could not be read: the system's description of a failure, or that the file holds more
/// than `max_bytes`. Regular files are refused by their size before anything is read;
/// other files are read until they end or pass the limit.
Result<std::string> read_file_up_to(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace corvalite
