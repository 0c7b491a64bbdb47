#include "console/output.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace corvalite::console {
namespace {

bool put(std::string_view text) { return std::fwrite(text.data(), 1, text.size(), stdout) == text.size(); }

}  // namespace

void ProcessOutput::note_out_failure() {
    if (out_errno_ == 0) out_errno_ = errno != 0 ? errno : EIO;
}

void ProcessOutput::out(std::string_view text) {
    // Into a pipe or a file stdio would hold lines until its buffer fills, so a log read
    // as the run goes shows nothing and a crash loses them; every finished line is handed
    // over now, as on a terminal. Not setvbuf(_IOLBF): glibc leaves the tail of a write
    // longer than its buffer behind. A partial line (a progress bar's) stays held.
    const std::size_t last_line_end = text.rfind('\n');
    if (last_line_end == std::string_view::npos) {
        if (!put(text)) note_out_failure();
        return;
    }
    if (!put(text.substr(0, last_line_end + 1))) note_out_failure();
    if (std::fflush(stdout) != 0) note_out_failure();
    if (!put(text.substr(last_line_end + 1))) note_out_failure();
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
