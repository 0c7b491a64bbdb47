#pragma once
// Hands a file or address to the desktop's opener (xdg-open).

#include <string_view>

namespace corvalite::platform {

/// Starts "xdg-open" found on PATH with `target` as its one argument: no shell, standard
/// streams on /dev/null, SIGPIPE at its default, not waited for. Returns false when it
/// could not be started.
bool open_in_default_app(std::string_view target);

}  // namespace corvalite::platform
