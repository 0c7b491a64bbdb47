#include "console/output.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace corvalite::console {

void ProcessOutput::out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void ProcessOutput::err(std::string_view text) {
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

Status ProcessOutput::flush() {
    if (std::fflush(stdout) != 0) return Error(std::strerror(errno));
    return {};
}

bool ProcessOutput::err_is_terminal() const { return isatty(STDERR_FILENO) == 1; }

}  // namespace corvalite::console
