// corvalite: how well this computer runs local language models, measured.

#include "main/cli_parse.hpp"
#include "console/lines.hpp"
#include "main/dispatch.hpp"

int main(int argc, char** argv) {
    const corvalite::cli::Cli cli = corvalite::cli::cli_parse(argc, argv);
    corvalite::console::print_banner();
    return corvalite::dispatch(cli);
}
