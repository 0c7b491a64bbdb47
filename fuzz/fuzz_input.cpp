/*
 * Helpers for the fuzz targets. split_at_nul, first_line and leading_number cut raw input into
 * pieces, and TempHostRoot gives the platform readers a private folder that clear empties between
 * inputs and the destructor removes.
 */
#include "fuzz_input.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace corvalite::fuzz {

std::vector<std::string> split_at_nul(std::string_view text) {
    std::vector<std::string> pieces;
    while (!text.empty()) {
        const auto nul = text.find('\0');
        pieces.emplace_back(text.substr(0, nul));
        // With no NUL left, substr takes the rest as the last piece. After a trailing NUL, text is
        // empty and the loop ends without an empty piece, yet "a\0\0b" still gives "a", "", "b".
        if (nul == std::string_view::npos) break;
        text.remove_prefix(nul + 1);
    }
    return pieces;
}

std::pair<std::string_view, std::string_view> first_line(std::string_view text) {
    const auto lf = text.find('\n');
    if (lf == std::string_view::npos) return {text, {}};
    return {text.substr(0, lf), text.substr(lf + 1)};
}

long leading_number(std::string_view text, long fallback, std::size_t max_digits) {
    long n = 0;
    std::size_t digits = 0;
    // Capping the digits at max_digits keeps n well inside a long. With the default of 3, "1234"
    // gives 123, and "x" gives the fallback.
    while (digits < text.size() && digits < max_digits && text[digits] >= '0' && text[digits] <= '9') {
        n = n * 10 + (text[digits] - '0');
        ++digits;
    }
    return digits == 0 ? fallback : n;
}

TempHostRoot::TempHostRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvalite-fuzz-XXXXXX";
    // mkdtemp rewrites the six X's in place, so the template must be a writable buffer and then
    // names the created folder.
    if (!mkdtemp(templ.data())) throw std::runtime_error("cannot make a temporary host root");
    root_ = platform::host_root_at(templ);
}

TempHostRoot::~TempHostRoot() {
    std::error_code ec;
    // The error_code overload keeps a removal failure from throwing out of the destructor.
    std::filesystem::remove_all(root_.dir, ec);
}

void TempHostRoot::write(std::string_view relative, std::string_view content) const {
    const auto path = platform::host_path(root_, relative);
    // This overload throws if the folders can't be made, so a write that can't be laid out stops
    // the run rather than being lost.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
}

void TempHostRoot::clear() const {
    std::error_code ec;
    // Only the root's entries are removed, so the folder and root_ stay usable for the next input.
    for (const auto& entry : std::filesystem::directory_iterator(root_.dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace corvalite::fuzz
