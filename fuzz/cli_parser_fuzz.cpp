// The command line: the words between NUL bytes, parsed as the process's arguments.
// Every outcome is a record or a text; help, version and usage errors end in a line feed.

#include <cstdlib>
#include <variant>

#include "cli/cli_parse.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalite;
    std::vector<std::string> words = fuzz::split_at_nul(fuzz::as_text(data, size));
    std::vector<const char*> argv = {"corvalite"};
    for (const auto& w : words) argv.push_back(w.c_str());
    const auto outcome = cli::parse_argv(static_cast<int>(argv.size()), argv.data());
    const auto ends_line = [](const std::string& text) { return !text.empty() && text.back() == '\n'; };
    if (const auto* e = std::get_if<cli::ErrorText>(&outcome); e && !e->text.starts_with("error:")) std::abort();
    if (const auto* e = std::get_if<cli::ErrorText>(&outcome); e && !ends_line(e->text)) std::abort();
    if (const auto* h = std::get_if<cli::HelpText>(&outcome); h && !ends_line(h->text)) std::abort();
    return 0;
}
