#include "main/benchmark_command.hpp"

#include <gtest/gtest.h>

namespace corvalite {
namespace {

using workflow::WorkflowRequest;

TEST(BenchmarkCommand, EachCommandHandsTheWorkflowItsFiveValues) {
    cli::Cli bare;
    bare.yes = false;
    bare.anonymous = true;
    EXPECT_EQ(bare_program_request(bare), (WorkflowRequest{true, true, false, true, std::nullopt}));

    cli::Run run;
    run.anonymous = true;
    run.context_sweep = true;
    run.pass = {true, false, true, 5};
    EXPECT_EQ(benchmark_request(run), (WorkflowRequest{true, true, true, false, 5}));
    run.pass = {false, false, false, std::nullopt};
    EXPECT_EQ(benchmark_request(run), (WorkflowRequest{false, true, true, true, std::nullopt}));

    cli::Benchmark bench;
    bench.pass = {false, true, false, std::nullopt};
    EXPECT_EQ(benchmark_request(bench), (WorkflowRequest{false, true, false, true, std::nullopt}));

    cli::ContextSweep sweep;
    sweep.pass = {true, false, true, std::nullopt};
    EXPECT_EQ(benchmark_request(sweep), (WorkflowRequest{true, false, true, false, std::nullopt}));
}

TEST(BenchmarkCommand, TheWorkflowTakesTheSettingsAsValues) {
    const Settings s = read_settings(
        [](const char* name) -> std::optional<std::string> {
            const std::string n = name;
            if (n == "CORVALITE_API_BASE_URL") return "http://127.0.0.1:8000/api";
            if (n == "CORVALITE_MODEL_HUB_URL") return "http://127.0.0.1:8001";
            if (n == "TMPDIR") return "/scratch";
            if (n == "LANG") return "de_DE.UTF-8";
            return std::nullopt;
        },
        false);
    const workflow::WorkflowSettings w = workflow_settings(s);
    EXPECT_EQ(w.service.api_bases.primary, "http://127.0.0.1:8000/api");
    EXPECT_EQ(w.service.api_bases.backup, s.api_bases.backup);
    EXPECT_EQ(w.service.allowlists, s.allowlists);
    EXPECT_EQ(w.service.locale, s.locale);
    EXPECT_EQ(w.locale_name, "de_DE.UTF-8");
    EXPECT_EQ(w.model_store.cache_root, "/scratch");
    EXPECT_EQ(w.model_store.hub_url, "http://127.0.0.1:8001");
    EXPECT_EQ(w.troubleshooting_url, s.troubleshooting_url);
    EXPECT_EQ(w.artifact_base, s.artifact_base);
}

}  // namespace
}  // namespace corvalite
