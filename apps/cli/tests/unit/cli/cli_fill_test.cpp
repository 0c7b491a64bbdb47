/*
 * Checks fill_cli, which turns the matcher's ArgMatches into the typed Cli record; ArgMatches
 * holds declared ids, typed values, and a subcommand name with its own nested match. The builders
 * produce well-formed matches for the bare top level and for fit. Each test then breaks one part
 * and expects either a rendered usage error or an abort that names the id. Usage errors are
 * rendered against the full definition with its automatic entries, with corvalite as the program
 * name.
 */
#include "cli/cli_fill.hpp"

#include <gtest/gtest.h>

#include "cli/cli_definition.hpp"
#include "cli/cli_errors.hpp"

namespace corvalite::cli {
namespace {

/// Matches of the bare top level, as the matcher leaves them.
ArgMatches top_level() {
    // declared lists the ids that may be read; values pairs each id with its typed value, all
    // plain bools at the top level.
    ArgMatches m;
    m.declared = {"quick", "yes", "anonymous"};
    m.values = {{"quick", false}, {"yes", true}, {"anonymous", false}};
    return m;
}

/// Matches of `fit` with every field present.
ArgMatches fit_matches() {
    ArgMatches m;
    m.declared = {"capability", "top", "json", "submit", "anonymous"};
    // EnumChoice pairs the enum's type name with an index into its values; index 1 of UseCase is
    // read as GeneralChat in the test below.
    m.values = {{"capability", EnumChoice{"UseCase", 1}},
                {"top", std::uint64_t{3}},
                {"json", true},
                {"submit", false},
                {"anonymous", false}};
    return m;
}

// The nested match goes in as the single element of the subcommand vector, beside its name.
ArgMatches with_subcommand(std::string name, ArgMatches sub) {
    ArgMatches m = top_level();
    m.subcommand_name = std::move(name);
    m.subcommand.push_back(std::move(sub));
    return m;
}

std::string rendered(const std::variant<Cli, UsageError>& filled) {
    // A successful fill renders as "no error", so an unexpected success still shows up as a text
    // mismatch.
    const auto* error = std::get_if<UsageError>(&filled);
    if (!error) return "no error";
    return render_usage_error(*error, with_automatic_entries(cli_command()), "corvalite");
}

TEST(FillCli, ReadsEachFieldByItsId) {
    const auto filled = fill_cli(with_subcommand("fit", fit_matches()));
    ASSERT_TRUE(std::holds_alternative<Cli>(filled)) << rendered(filled);
    const Cli& cli = std::get<Cli>(filled);
    EXPECT_TRUE(cli.yes);
    const Fit& fit = std::get<Fit>(*cli.command);
    EXPECT_EQ(fit.capability, UseCase::GeneralChat);
    EXPECT_EQ(fit.top, 3u);
    EXPECT_TRUE(fit.json);
}

TEST(FillCli, AFieldWithoutValueIsAUsageErrorNamingTheId) {
    ArgMatches fit = fit_matches();
    // Position 1 holds "top" because values keep the order they were listed in; the id stays
    // declared but has no value.
    fit.values.erase(fit.values.begin() + 1);  // "top"
    EXPECT_EQ(rendered(fill_cli(with_subcommand("fit", fit))),
              "error: the following required argument was not provided: top\n\n"
              "Usage: corvalite [OPTIONS] [COMMAND]\n\n"
              "For more information, try '--help'.\n");
}

TEST(FillCli, ASubcommandOutsideTheTenIsAUsageError) {
    EXPECT_EQ(rendered(fill_cli(with_subcommand("frobnicate", ArgMatches{}))),
              "error: the subcommand 'frobnicate' wasn't recognized\n\n"
              "Usage: corvalite [OPTIONS] [COMMAND]\n\n"
              "For more information, try '--help'.\n");
}

TEST(FillCliDeathTest, AValueOfTheWrongTypeAborts) {
    ArgMatches fit = fit_matches();
    // The definition reads top as u64, so a string value breaks the contract between definition
    // and access, and fill_cli aborts rather than returning a usage error.
    fit.values[1].second = std::string("3");
    EXPECT_DEATH((void)fill_cli(with_subcommand("fit", fit)),
                 "Mismatch between definition and access of `top`. Could not downcast to u64, need to downcast to "
                 "String");
}

TEST(FillCliDeathTest, AnEnumOfAnotherTypeAborts) {
    ArgMatches fit = fit_matches();
    // An enum value of another enum type is a mismatch even though its index would be in range.
    fit.values[0].second = EnumChoice{"OutputFormat", 1};
    EXPECT_DEATH((void)fill_cli(with_subcommand("fit", fit)), "Mismatch between definition and access of `capability`");
}

TEST(FillCliDeathTest, AnUndeclaredIdAborts) {
    ArgMatches fit = fit_matches();
    // Reading an id that was never declared aborts, whereas a declared id without a value, as
    // above, is only a usage error.
    fit.declared.erase(fit.declared.begin() + 2);  // "json"
    EXPECT_DEATH((void)fill_cli(with_subcommand("fit", fit)), "Mismatch between definition and access of `json`");
}

}  // namespace
}  // namespace corvalite::cli
