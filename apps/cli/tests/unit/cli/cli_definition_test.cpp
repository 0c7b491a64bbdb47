/*
 * Checks the static definition returned by cli_command: the top-level name and version, and the
 * ten subcommands and their order. It also checks that ids and option names are unique within each
 * command and that every argument and subcommand is wired into the Cli record. The last test
 * parses each subcommand name alone, so every subcommand must parse from its defaults.
 */
#include "cli/cli_definition.hpp"

#include <gtest/gtest.h>

#include <set>

#include "cli/cli_parse.hpp"

namespace corvalite::cli {
namespace {

TEST(CliDefinition, DeclaresTheTenSubcommandsInRecordOrder) {
    const CommandDef top = cli_command();
    EXPECT_EQ(top.name, "corvalite");
    EXPECT_EQ(top.version, "0.1.0");
    std::vector<std::string> names;
    // The order of subcommand names here is also the order of alternatives in Commands, checked
    // just below.
    for (const auto& sub : top.subcommands) names.push_back(sub.name);
    EXPECT_EQ(names, (std::vector<std::string>{"run", "detect", "check", "fit", "benchmark", "context-sweep", "report",
                                               "submit", "models", "verify-release"}));
    // One variant of `Commands` per subcommand, in the same order.
    EXPECT_EQ(std::variant_size_v<Commands>, names.size());
}

TEST(CliDefinition, NamesAreUniqueWithinEachCommand) {
    // with_automatic_entries is applied first, so the entries it adds are checked for clashes
    // along with the declared ones.
    const CommandDef top = with_automatic_entries(cli_command());
    auto check = [](const CommandDef& cmd) {
        std::set<std::string> ids, longs;
        std::set<char> shorts;
        for (const auto& arg : cmd.args) {
            // insert(...).second is false when the key is already present, so a repeated id, long
            // name or short name fails here.
            EXPECT_TRUE(ids.insert(arg.id).second) << cmd.name << " " << arg.id;
            if (!arg.long_name.empty()) {
                EXPECT_TRUE(longs.insert(arg.long_name).second) << cmd.name << " " << arg.id;
            }
            if (arg.short_name) {
                EXPECT_TRUE(shorts.insert(arg.short_name).second) << cmd.name << " " << arg.id;
            }
            // conflicts_with and requires_args must name an id declared in the same command;
            // otherwise find_arg returns null.
            for (const auto& other : arg.conflicts_with) EXPECT_NE(find_arg(cmd, other), nullptr) << other;
            for (const auto& other : arg.requires_args) EXPECT_NE(find_arg(cmd, other), nullptr) << other;
        }
    };
    check(top);
    for (const auto& sub : top.subcommands) check(sub);
}

TEST(CliDefinition, EveryArgumentFillsAFieldAndEverySubcommandSelectsItsVariant) {
    const CommandDef top = cli_command();
    for (const auto& arg : top.args) EXPECT_TRUE(arg.assign) << arg.id;
    std::size_t index = 0;
    for (const auto& sub : top.subcommands) {
        ASSERT_TRUE(sub.select) << sub.name;
        Cli cli;
        // select must set Cli::command to the alternative whose index equals the subcommand's
        // position, which keeps the subcommand list and the variant in step.
        sub.select(cli);
        ASSERT_TRUE(cli.command) << sub.name;
        EXPECT_EQ(cli.command->index(), index++) << sub.name;
        for (const auto& arg : sub.args) EXPECT_TRUE(arg.assign) << sub.name << " " << arg.id;
    }
}

TEST(CliDefinition, EverySubcommandParsesAloneWithItsDefaults) {
    for (const auto& sub : cli_command().subcommands) {
        // An argument that must be given, or one whose default cannot be filled in, makes the
        // outcome something other than Cli.
        auto outcome = parse_words({sub.name});
        EXPECT_TRUE(std::holds_alternative<Cli>(outcome)) << sub.name;
    }
}

}  // namespace
}  // namespace corvalite::cli
