// `corvalite submit` as a black box against the fake results service: the choice of
// service, the hardware-only document, the answer's checks and every line with its
// stream and exit code.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/expected_output.hpp"
#include "support/fake_service.hpp"
#include "support/fixture_host.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;
using Env = std::map<std::string, std::optional<std::string>>;

const std::string kRule(50, '=');
const std::string kHead = kBanner + "[STEP] Preparing submission...\n";
const std::string kDefaultEndpoint = "Submitting to: default API endpoint\n";
const std::string kUnsafeHint =
    "   Only canonical Corvalite API hosts are allowed by default. Set CORVALITE_ALLOW_UNSAFE_NETWORK=1 only for "
    "local/dev testing.\n";
const std::string kConnectHint = "   Please check your internet connection and try again.\n";
const std::string kOverrideNote = " (set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)";
/// How the client describes a body that is not JSON, up to the decoder's reason.
const std::string kNotJson =
    "error decoding response body: parse error at line 1, column 1: syntax error while "
    "parsing value - ";

/// Runs `corvalite submit <args>` on a fixture host; `env` wins over the test defaults.
ProcessResult submit(const std::vector<std::string>& args, Env env = {}, const std::string& host = "no-gpu") {
    std::vector<std::string> words = {"submit"};
    words.insert(words.end(), args.begin(), args.end());
    env.emplace("CORVALITE_ALLOW_UNSAFE_NETWORK", std::nullopt);
    return run_on_host(host, words, std::move(env));
}

/// The environment that makes `primary` and `backup` the default bases.
Env defaults(const std::string& primary, const std::string& backup) {
    return {{"CORVALITE_API_BASE_URL", primary}, {"CORVALITE_BACKUP_API_BASE_URL", backup}};
}

/// The lines between the choice of service and the answer.
std::string submitting_to(const std::string& base) {
    return "Submitting to: " + base +
           "\n[OK] API connection established\n[INFO] Submitting hardware information only...\n";
}

std::string success_block(const std::string& view, const std::optional<std::string>& share) {
    return "\n" + kRule + "\nBENCHMARK SUBMITTED SUCCESSFULLY\n" + kRule + "\n\nYour Leaderboard Position!\n" +
           "\nShare Your Results\n   View: " + view + "\n" + (share ? "   Share: " + *share + "\n" : "") + "\n" +
           kRule + "\n\nWhat's Next?\n   - Compare with other GPUs: corvalite leaderboard\n" +
           "   - Re-run benchmark after hardware or driver upgrades\n   - Share your results on social media\n\n" +
           kRule + "\n";
}

/// One failure line on standard error: an empty line, "[ERR] <label>: <message>".
std::string failure(const std::string& label, const std::string& message) {
    return "\n[ERR] " + label + ": " + message + "\n";
}

/// The base address of a service that is gone: nothing listens on its port any more.
std::string unreachable_api_url() {
    const FakeResultsService gone;
    return gone.api_url();
}

/// The route key of the submission on a service with the default prefix.
const char* const kSubmitRoute = "POST /api/benchmarks/submit";

TEST(SubmitCommand, SubmitsToTheHealthyPrimaryAndShowsTheCheckedLinks) {
    const struct {
        const char* name;
        json answer;
        std::string view;  // {PORT} stands for the service's port
        std::optional<std::string> share;
    } cases[] = {
        {"links trimmed and normalised",
         {{"success", true},
          {"submission_id", "hw-1"},
          {"view_url", "  HTTP://LOCALHOST:{PORT}/results/hw-1//  "},
          {"share_url", "http://127.0.0.1:{PORT}/results/hw-1/?ref=cli"}},
         "http://localhost:{PORT}/results/hw-1",
         "http://127.0.0.1:{PORT}/results/hw-1/?ref=cli"},
        {"no links", {{"success", true}}, "", std::nullopt},
        {"blank and mistyped links count as none",
         {{"success", true}, {"view_url", " \t "}, {"share_url", 42}},
         "",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FakeResultsService service(json{{"routes", {{kSubmitRoute, {{"body", c.answer}}}}}});
        const auto r = submit({}, defaults(service.api_url(), unreachable_api_url()));
        const auto with_port = [&](std::string text) {
            if (const auto at = text.find("{PORT}"); at != std::string::npos)
                text.replace(at, 6, std::to_string(service.port()));
            return text;
        };
        std::optional<std::string> share;
        if (c.share) share = with_port(*c.share);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, kHead + kDefaultEndpoint + submitting_to(service.api_url()) +
                             success_block(with_port(c.view), share));
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0]["method"], "GET");
        EXPECT_EQ(requests[0]["path"], "/api/health");
        EXPECT_EQ(requests[1]["method"], "POST");
        EXPECT_EQ(requests[1]["path"], "/api/benchmarks/submit");
        EXPECT_EQ(requests[1]["headers"]["Content-Type"], "application/json");
    }
}

TEST(SubmitCommand, AGivenAddressIsTheOnlyCandidate) {
    const FakeResultsService service;
    const auto r = submit({"--api-url", "  " + service.api_url() + "//  "});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, kHead + submitting_to(service.api_url()) + success_block("", std::nullopt));
    EXPECT_EQ(service.requests_to("GET", "/api/health").size(), 1u);
    EXPECT_EQ(service.requests_to("POST", "/api/benchmarks/submit").size(), 1u);
}

TEST(SubmitCommand, TheDocumentIsTheMachineWithoutMeasurement) {
    const FakeResultsService service;
    const auto r = submit({"--api-url", service.api_url()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto posted = service.requests_to("POST", "/api/benchmarks/submit");
    ASSERT_EQ(posted.size(), 1u);
    const std::string body = posted[0]["body"];
    // Compact, every object's keys in byte order; the machine without a GPU has no figures.
    EXPECT_EQ(body, R"j({"benchmark":{"duration_seconds":0,"synthetic_compute_gflops":null,)j"
                    R"j("synthetic_memory_bw_gbps":null,"type":"hardware-only"},)j"
                    R"j("hardware":{"cpu_model":"QEMU Virtual CPU version 2.5+","cpu_threads":2,)j"
                    R"j("effective_model_memory_gb":0.0,"gpu_model":null,"gpu_vendor":null,"is_unified_memory":false,)j"
                    R"j("memory_architecture":"integrated_shared","ram_gb":3.8,"storage_gb":64.0,)j"
                    R"j("unified_memory_total_gb":null,"vram_gb":null},)j"
                    R"j("metadata":{"client_version":"0.1.0","is_public":true},)j"
                    R"j("system":{"driver_version":null,"os_name":"Linux 5.15.0 (ubuntu)",)j"
                    R"j("os_version":"Ubuntu 22.04.4 LTS"}})j");

    // The desktop's RTX 4090 has both figures; --anonymous keeps the result private.
    const FakeResultsService desktop_service;
    const auto anonymous = submit({"--api-url", desktop_service.api_url(), "-A"}, {}, "desktop-rtx4090");
    ASSERT_EQ(anonymous.exit_code, 0) << anonymous.err;
    const auto sent = desktop_service.requests_to("POST", "/api/benchmarks/submit");
    ASSERT_EQ(sent.size(), 1u);
    const json document = json::parse(sent[0]["body"].get<std::string>());
    EXPECT_EQ(document["benchmark"]["type"], "hardware-only");
    EXPECT_EQ(document["benchmark"]["duration_seconds"], 0);
    EXPECT_EQ(document["benchmark"]["synthetic_compute_gflops"], 165200.0);
    EXPECT_EQ(document["benchmark"]["synthetic_memory_bw_gbps"], 1008.0);
    EXPECT_EQ(document["hardware"]["gpu_model"], "NVIDIA GeForce RTX 4090");
    EXPECT_EQ(document["metadata"], json::parse(R"({"client_version":"0.1.0","is_public":false})"));
}

TEST(SubmitCommand, ARefusedAddressEndsWithCodeThreeBeforeAnyRequest) {
    const FakeResultsService service;
    const std::string port = std::to_string(service.port());
    // A non-local host that is still this machine: a wrongly accepted address stays on loopback.
    const std::string mapped = "[::ffff:127.0.0.1]:" + port;
    const struct {
        std::string url;
        std::string refusal;
        Env env;
    } cases[] = {
        {"http://user:secret@127.0.0.1:" + port + "/api", "API URL must not include embedded credentials", {}},
        {"http://:secret@127.0.0.1:" + port + "/api",
         "API URL must not include embedded credentials",
         {{"CORVALITE_ALLOW_UNSAFE_NETWORK", "1"}}},
        {"http://127.0.0.1:" + port + "/api#", "API URL must not include a fragment", {}},
        {"http://127.0.0.1:" + port + "/api?", "API URL must not include a query string", {}},
        {"http://127.0.0.1:" + port + "/api?x=1",
         "API URL must not include a query string",
         {{"CORVALITE_ALLOW_UNSAFE_NETWORK", "1"}}},
        {"http://127.0.0.1:" + port + "/apix", "API URL must point to /api", {}},
        {"http://127.0.0.1:" + port + "/", "API URL must point to /api", {}},
        {"http://" + mapped + "/api", "API URL must use https outside local development" + kOverrideNote, {}},
        {"https://" + mapped + "/api",
         "API URL host '[::ffff:7f00:1]' is not in the trusted allowlist" + kOverrideNote,
         {}},
        {"ftp://127.0.0.1:" + port + "/api", "API URL must use http or https, got ftp", {}},
        {"   ", "API URL is empty", {}},
        {"127.0.0.1:" + port + "/api", "API URL is not a valid URL: relative URL without a base", {}},
        // International names that do not convert are refused even with the override;
        // a converted one is named in its ASCII form.
        {"https://xn--/api",
         "API URL is not a valid URL: invalid international domain name",
         {{"CORVALITE_ALLOW_UNSAFE_NETWORK", "1"}}},
        {"https://xn--a.example/api",
         "API URL is not a valid URL: invalid international domain name",
         {{"CORVALITE_ALLOW_UNSAFE_NETWORK", "1"}}},
        {"https://\U0001F4A9.la/api",
         "API URL is not a valid URL: invalid international domain name",
         {{"CORVALITE_ALLOW_UNSAFE_NETWORK", "1"}}},
        {"https://B\u00DCCHER\uFF0Eexample/api",
         "API URL host 'xn--bcher-kva.example' is not in the trusted allowlist" + kOverrideNote,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto r = submit({"--api-url", c.url}, c.env);
        EXPECT_EQ(r.exit_code, 3);
        EXPECT_EQ(r.out, kHead);
        EXPECT_EQ(r.err, failure("Unsafe API URL rejected", c.refusal) + kUnsafeHint);
    }
    EXPECT_TRUE(service.requests().empty()) << service.requests().front().dump();
}

TEST(SubmitCommand, AnInternationalHostIsUsedInItsAsciiForm) {
    // Full-width digits and dots name this machine.
    const FakeResultsService service;
    const std::string port = std::to_string(service.port());
    const auto r = submit({"--api-url", "http://\uFF11\uFF12\uFF17\uFF0E\uFF10.\uFF10.\uFF11:" + port + "/api"},
                          {{"CORVALITE_ALLOW_UNSAFE_NETWORK", "1"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, kHead + submitting_to("http://127.0.0.1:" + port + "/api") + success_block("", std::nullopt));
    EXPECT_EQ(service.requests_to("POST", "/api/benchmarks/submit").size(), 1u);
}

TEST(SubmitCommand, HardwareIsDetectedBeforeTheAddressIsChecked) {
    const TempDir empty_host;  // no /proc/cpuinfo: no processor to report
    const auto r = run_corvalite({"submit", "--api-url", "ftp://127.0.0.1/api"},
                                 {{"CORVALITE_HOST_ROOT", empty_host.path().string()}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, kHead);
    EXPECT_EQ(r.err, "Error: No CPUs detected\n");
}

TEST(SubmitCommand, TheOverrideLetsAPlainHttpHostOutsideTheAllowlistThrough) {
    const FakeResultsService service;
    const std::string url = "http://[::ffff:127.0.0.1]:" + std::to_string(service.port()) + "/api";
    const struct {
        std::optional<std::string> value;
        bool passes;
    } cases[] = {
        {"1", true},      {"on", true},       {"yes", true}, {" TRUE ", true}, {"Yes\n", true},       {"0", false},
        {"false", false}, {"enabled", false}, {"", false},   {"2", false},     {std::nullopt, false},
    };
    std::size_t submitted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        const auto r = submit({"--api-url", url}, {{"CORVALITE_ALLOW_UNSAFE_NETWORK", c.value}});
        if (c.passes) {
            ++submitted;
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_EQ(r.out, kHead +
                                 submitting_to("http://[::ffff:7f00:1]:" + std::to_string(service.port()) + "/api") +
                                 success_block("", std::nullopt));
        } else {
            EXPECT_EQ(r.exit_code, 3);
            EXPECT_EQ(r.err, failure("Unsafe API URL rejected",
                                     "API URL must use https outside local development" + kOverrideNote) +
                                 kUnsafeHint);
        }
        EXPECT_EQ(service.requests_to("POST", "/api/benchmarks/submit").size(), submitted);
    }
}

TEST(SubmitCommand, AnUnhealthyServiceGetsNoSubmission) {
    const struct {
        json health;
        std::string last_error;  // after the base address
    } cases[] = {
        {{{"status", 503}, {"body", {{"status", "ok"}}}}, " returned unhealthy status"},
        {{{"body", {{"status", "OK"}}}}, " returned unhealthy status"},
        {{{"body", {{"status", true}}}}, " returned unhealthy status"},
        {{{"body", json::array({{{"status", "ok"}}})}}, " returned unhealthy status"},
        {{{"body", "ok"}}, " failed: " + kNotJson + "invalid literal; last read: 'o'"},
        // The health body's bytes reach the line through the decoder; they cannot drive the terminal.
        {{{"body",
           "\x7f\xc2\x9b"
           "2J"}},
         " failed: " + kNotJson + "invalid literal; last read: '\xEF\xBF\xBD'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.health.dump());
        const FakeResultsService service(json{{"routes", {{"GET /api/health", c.health}}}});
        const auto r = submit({"--api-url", service.api_url()});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, kHead);
        EXPECT_EQ(r.err, failure("Failed to connect to API", service.api_url() + c.last_error) + kConnectHint);
        EXPECT_TRUE(service.requests_to("POST", "/api/benchmarks/submit").empty());
    }
}

TEST(SubmitCommand, AnUnhealthyPrimaryFallsBackToTheBackup) {
    const FakeResultsService primary(json{{"routes", {{"GET /api/health", {{"status", 503}}}}}});
    const FakeResultsService backup;
    const auto r = submit({}, defaults(primary.api_url(), backup.api_url()));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, kHead + kDefaultEndpoint + "  [INFO] Primary API unavailable, using fallback: " +
                         backup.api_url() + "\n" + submitting_to(backup.api_url()) + success_block("", std::nullopt));
    EXPECT_EQ(primary.requests().size(), 1u);
    EXPECT_EQ(backup.requests_to("POST", "/api/benchmarks/submit").size(), 1u);
}

TEST(SubmitCommand, WhenNoDefaultIsHealthyTheBackupsErrorIsNamed) {
    const std::string primary = unreachable_api_url();
    const std::string backup = unreachable_api_url();
    ASSERT_NE(primary, backup);
    const auto r = submit({}, defaults(primary, backup));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, kHead + kDefaultEndpoint);
    EXPECT_EQ(r.err, failure("Failed to connect to API", backup + " returned unhealthy status") + kConnectHint);

    // A primary that fails with an error of its own is still overruled by the backup's.
    const FakeResultsService broken(json{{"routes", {{"GET /api/health", {{"body", "<html>"}}}}}});
    const auto second = submit({}, defaults(broken.api_url(), backup));
    EXPECT_EQ(second.err, failure("Failed to connect to API", backup + " returned unhealthy status") + kConnectHint);
}

TEST(SubmitCommand, AFailedSubmissionEndsWithCodeOne) {
    const struct {
        const char* name;
        json answer;
        std::string message;  // {URL} stands for the submission address
    } cases[] = {
        {"server error",
         {{"status", 500}, {"body", "database down"}},
         "API error (500 Internal Server Error): database down"},
        {"redirect, not followed",
         {{"status", 302}, {"body", "moved"}, {"headers", {{"Location", "http://127.0.0.1:{PORT}/api/elsewhere"}}}},
         "API error (302 Found): moved"},
        {"error body that would drive the terminal",
         {{"status", 503},
          {"body",
           "\x1b[2J\x1b]0;owned\x07\r\nbusy\xc2\x9b"
           "1m"}},
         "API error (503 Service Unavailable): \xEF\xBF\xBD[2J\xEF\xBF\xBD]0;owned\xEF\xBF\xBD\xEF\xBF\xBD"
         "\xEF\xBF\xBD"
         "busy\xEF\xBF\xBD"
         "1m"},
        {"error body that would reorder the line",
         {{"status", 503}, {"body", "busy \u202Etxt.exe\u2066 \u200Bsee\u2029 \u061Cthis"}},
         "API error (503 Service Unavailable): busy \xEF\xBF\xBDtxt.exe\xEF\xBF\xBD \xEF\xBF\xBDsee\xEF\xBF\xBD "
         "\xEF\xBF\xBDthis"},
        {"plain text answer", {{"body", "Thanks!"}}, kNotJson + "invalid literal; last read: 'T'"},
        {"no answer",
         {{"close", true}},
         "Failed to connect to API: error sending request for url ({URL}): Empty reply from server"},
        {"a switch of protocols, then bytes without end",
         {{"status", 101}, {"body", std::string(64 * 1024, 'x')}, {"repeat", 1LL << 30}},
         "Failed to connect to API: error sending request for url ({URL}): the server switched protocols unasked "
         "(101 Switching Protocols)"},
        {"unsafe view link",
         {{"body", {{"success", true}, {"view_url", "https://evil.example/results/1"}}}},
         "Unsafe view_url returned by API: Results URL host 'evil.example' is not in the trusted allowlist" +
             kOverrideNote},
        {"unsafe share link",
         {{"body",
           {{"success", true},
            {"view_url", "http://127.0.0.1:{PORT}/results/1"},
            {"share_url", "http://127.0.0.1:{PORT}/share/1"}}}},
         "Unsafe share_url returned by API: Results URL must point to /results"},
        {"refused with a reason",
         {{"body",
           {{"success", false}, {"error", "Duplicate submission"}, {"view_url", "https://evil.example/results/1"}}}},
         "Duplicate submission"},
        {"refused without a reason", {{"body", {{"success", false}}}}, "Unknown error"},
        {"verdict not the literal true", {{"body", {{"success", "true"}, {"error", 7}}}}, "Unknown error"},
        {"no verdict", {{"body", json::object()}}, "Unknown error"},
        {"refusal reason that would drive the terminal",
         {{"body", {{"success", false}, {"error", "\x1b[31mred\nline"}}}},
         "\xEF\xBF\xBD[31mred\xEF\xBF\xBDline"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FakeResultsService service(json{{"routes", {{kSubmitRoute, c.answer}}}});
        std::string message = c.message;
        if (const auto at = message.find("{URL}"); at != std::string::npos)
            message.replace(at, 5, service.api_url() + "/benchmarks/submit");
        const auto r = submit({"--api-url", service.api_url()});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, kHead + submitting_to(service.api_url()));
        EXPECT_EQ(r.err, failure("Submission failed", message));
        EXPECT_EQ(service.requests_to("POST", "/api/benchmarks/submit").size(), 1u);
        EXPECT_TRUE(service.requests_to("GET", "/api/elsewhere").empty()) << "the redirect was followed";
    }
}

TEST(SubmitCommand, ColoursWhenForced) {
    const FakeResultsService primary(json{{"routes", {{"GET /api/health", {{"status", 503}}}}}});
    const FakeResultsService backup(json{
        {"routes",
         {{kSubmitRoute,
           {{"body", {{"success", true}, {"view_url", "http://127.0.0.1:{PORT}/results/7"}, {"share_url", ""}}}}}}}});
    Env env = defaults(primary.api_url(), backup.api_url());
    env["CLICOLOR_FORCE"] = "1";
    const auto r = submit({}, env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string rule = "\x1b[32m" + kRule + "\x1b[0m";
    const std::string view = "http://127.0.0.1:" + std::to_string(backup.port()) + "/results/7";
    const std::string expected =
        "\x1b[1m[STEP] Preparing submission...\x1b[0m\n"
        "\x1b[2mSubmitting to: default API endpoint\x1b[0m\n"
        "  \x1b[34m[INFO]\x1b[0m Primary API unavailable, using fallback: " +
        backup.api_url() +
        "\n"
        "\x1b[2mSubmitting to: " +
        backup.api_url() +
        "\x1b[0m\n"
        "\x1b[32m[OK]\x1b[0m \x1b[32mAPI connection established\x1b[0m\n"
        "\x1b[34m[INFO]\x1b[0m \x1b[2mSubmitting hardware information only...\x1b[0m\n"
        "\n" +
        rule + "\n\x1b[1;32mBENCHMARK SUBMITTED SUCCESSFULLY\x1b[0m\n" + rule +
        "\n"
        "\n\x1b[1mYour Leaderboard Position!\x1b[0m\n"
        "\n\x1b[1mShare Your Results\x1b[0m\n"
        "   View: \x1b[4;36m" +
        view +
        "\x1b[0m\n"
        "\n" +
        rule +
        "\n"
        "\n\x1b[1mWhat's Next?\x1b[0m\n"
        "   - Compare with other GPUs: corvalite leaderboard\n"
        "   - Re-run benchmark after hardware or driver upgrades\n"
        "   - Share your results on social media\n"
        "\n" +
        rule + "\n";
    ASSERT_GE(r.out.size(), expected.size());
    EXPECT_EQ(r.out.substr(r.out.size() - expected.size()), expected);

    const auto refused = submit({"--api-url", "ftp://127.0.0.1/api"}, {{"CLICOLOR_FORCE", "1"}});
    EXPECT_EQ(refused.exit_code, 3);
    const std::string hint = kUnsafeHint.substr(0, kUnsafeHint.size() - 1);
    EXPECT_EQ(refused.err,
              "\n\x1b[31m[ERR]\x1b[0m \x1b[1;31mUnsafe API URL rejected\x1b[0m: "
              "API URL must use http or https, got ftp\n\x1b[2m" +
                  hint + "\x1b[0m\n");
}

}  // namespace
}  // namespace corvalite::testing
