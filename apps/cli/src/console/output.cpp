#include "console/output.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace corvalite::console {

void ProcessOutput::note_out_failure() {
    if (out_errno_ == 0) out_errno_ = errno != 0 ? errno : EIO;
}

void ProcessOutput::out(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) note_out_failure();
}

void ProcessOutput::err(std::string_view text) {
    if (std::fflush(stdout) != 0) note_out_failure();
    std::fwrite(text.data(), 1, text.size(), stderr);
}

Status ProcessOutput::flush() {
    if (std::fflush(stdout) != 0) note_out_failure();
    if (out_errno_ != 0) return Error(std::strerror(out_errno_));
    return {};
}

bool ProcessOutput::err_is_terminal() const { return isatty(STDERR_FILENO) == 1; }

}  // namespace corvalite::console
