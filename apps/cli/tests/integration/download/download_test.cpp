// The model cache and download against a real loopback hub and real libcurl.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/sha256.hpp"
#include "download_fixture.hpp"

namespace corvalite::testing {
namespace {

constexpr std::uint64_t MiB = 1 << 20;

std::string canonical_request_path() {
    return "/" + benchmark::canonical_model_id() + "/resolve/main/" + std::string(benchmark::kCanonicalModelFile);
}

TEST_F(DownloadTest, DownloadsIntoAPrivateCacheFolderAndDigests) {
    const std::string body = serve_model(3 * MiB + 17);
    start_hub();
    auto r = ensure();
    ASSERT_TRUE(r.ok()) << r.error().message();

    EXPECT_EQ(r->path, model_path());
    EXPECT_EQ(read_file(model_path()), body);
    EXPECT_EQ(r->sha256, sha256_hex(body));
    EXPECT_FALSE(r->sha256_mismatch);
    EXPECT_EQ(cache_entries(), std::set<std::string>{profile_.filename});  // no staging file left

    struct stat st {};
    ASSERT_EQ(stat(cache_dir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_EQ(out_,
              "[INFO] Downloading model: TinyLlama 1.1B (Q4_K_M)\n"
              "  Model ID: TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF\n"
              "  File: tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf\n"
              "  Revision: main\n"
              "  Size: ~670 MB\n"
              "[OK] Model saved to: " +
                  model_path().string() + "\n");

    const auto lines = read_lines(log_path());
    ASSERT_EQ(lines.size(), 1u);
    const auto request = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(request["method"], "GET");
    EXPECT_EQ(request["path"], canonical_request_path());
    EXPECT_EQ(request["headers"]["User-Agent"], "corvalite-cli");
}

TEST_F(DownloadTest, CacheThresholdAt336MiB) {
    // Sparse files: 335 MiB is too small and is replaced; 336 MiB is used as it is.
    const std::string fresh = serve_model(64 * 1024);
    for (const std::uint64_t size : {335 * MiB, 336 * MiB}) {
        SCOPED_TRACE(size);
        std::filesystem::remove_all(cache_dir());
        std::filesystem::create_directories(cache_dir());
        root_.write("tmp/models/" + profile_.filename, "GGUF");
        std::filesystem::resize_file(model_path(), size);
        std::filesystem::remove(log_path());
        start_hub();

        auto r = ensure();
        ASSERT_TRUE(r.ok()) << r.error().message();
        const bool cached = size == 336 * MiB;
        EXPECT_EQ(std::filesystem::file_size(model_path()), cached ? size : fresh.size());
        EXPECT_EQ(read_lines(log_path()).size(), cached ? 0u : 1u);
        if (cached) {
            EXPECT_EQ(out_, "[OK] Model already cached: " + model_path().string() + "\n");
            // SHA-256 of "GGUF" followed by zero bytes up to 336 MiB.
            EXPECT_EQ(r->sha256, "d1ca11b33147102a38acb09c6ba7102b661a6673932650c9dcae3aa59943e0c6");
        } else {
            EXPECT_EQ(r->sha256, sha256_hex(fresh));
        }
    }
}

struct FaultCase {
    std::string name;
    std::vector<std::string> switches;
    std::string message;
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class DownloadFaults : public DownloadTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DownloadFaults, FailWithTheirMessageAndLeaveTheCacheAsItWas) {
    serve_model(2 * MiB);
    // A small earlier file stays untouched: a failed download replaces nothing.
    root_.write("tmp/models/" + profile_.filename, "partial");
    start_hub(GetParam().switches);

    auto r = ensure();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), GetParam().message);
    EXPECT_EQ(cache_entries(), std::set<std::string>{profile_.filename});
    EXPECT_EQ(read_file(model_path()), "partial");
}

INSTANTIATE_TEST_SUITE_P(
    Hub, DownloadFaults,
    ::testing::Values(
        FaultCase{"not_found", {"--status", "404"}, "Failed to download model: HTTP 404 Not Found"},
        FaultCase{"server_error", {"--status", "500"}, "Failed to download model: HTTP 500 Internal Server Error"},
        FaultCase{"unknown_status", {"--status", "599"}, "Failed to download model: HTTP 599 <unknown status code>"},
        FaultCase{"closed_mid_body", {"--truncate"}, "Failed to download chunk"},
        FaultCase{"closed_mid_chunked_body", {"--truncate", "--no-content-length"}, "Failed to download chunk"},
        FaultCase{"slow_then_closed",
                  {"--truncate", "--slow-ms", "20", "--chunk-size", "262144"},
                  "Failed to download chunk"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_F(DownloadTest, AKilledDownloadLeavesNoFileBehind) {
    const std::string body = serve_model(2 * MiB);
    start_hub({"--slow-ms", "50", "--chunk-size", "65536"});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordingOutput quiet;  // keep the child's lines out of the report
        inference::ModelFetchLog fetched;
        (void)inference::ensure_model_file(profile_, store(), fetched, quiet);
        _exit(0);
    }
    // Kill the download once the hub has been asked and some of the body has gone out.
    for (int i = 0; i < 200 && read_lines(log_path()).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the download ended before it could be interrupted";
    EXPECT_TRUE(cache_entries().empty());

    // The next run downloads the whole file again instead of trusting a fragment.
    hub_.reset();
    start_hub();
    auto r = ensure();
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(read_file(model_path()), body);
}

TEST_F(DownloadTest, MissingFileOnTheHubIsA404AndWritesNothing) {
    start_hub();
    auto r = ensure();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "Failed to download model: HTTP 404 Not Found");
    EXPECT_TRUE(cache_entries().empty());
}

TEST_F(DownloadTest, HubNotListeningFailsToStart) {
    // Take a free port, then close the server so nothing listens there.
    start_hub();
    const std::string url = hub_->base_url();
    hub_.reset();
    hub_url_ = url;
    auto r = ensure();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "Failed to start download");
    ASSERT_FALSE(r.error().causes().empty());
    EXPECT_TRUE(cache_entries().empty());
}

TEST_F(DownloadTest, BodyWithoutLengthSlowOrRedirectedStillCompletes) {
    const std::string body = serve_model(1 * MiB + 3);
    const std::vector<std::vector<std::string>> variants = {
        {"--no-content-length"},
        {"--no-content-length", "--slow-ms", "30", "--chunk-size", "131072"},
        {"--redirect"},
    };
    for (const auto& switches : variants) {
        SCOPED_TRACE(switches.front() + (switches.size() > 1 ? " ..." : ""));
        std::filesystem::remove_all(cache_dir());
        std::filesystem::remove(log_path());
        start_hub(switches);
        auto r = ensure();
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(read_file(model_path()), body);
        EXPECT_EQ(cache_entries(), std::set<std::string>{profile_.filename});
    }
    // The redirect was followed to the file's second address with the same user agent.
    const auto lines = read_lines(log_path());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["path"], "/blobs/" + profile_.filename);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["headers"]["User-Agent"], "corvalite-cli");
}

TEST_F(DownloadTest, GarbageIsSavedButMarkedByTheExpectedDigest) {
    const std::string garbage = serve_model(100'000, 99);
    start_hub();
    profile_.expected_sha256 = std::string(64, 'a');
    auto r = ensure();
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_TRUE(r->sha256_mismatch);

    // The expected digest in capitals still matches the computed lower-case one.
    std::string upper = sha256_hex(garbage);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    profile_.expected_sha256 = upper;
    auto again = ensure();  // too small to count as cached: fetched and digested again
    ASSERT_TRUE(again.ok()) << again.error().message();
    EXPECT_FALSE(again->sha256_mismatch);
    EXPECT_EQ(again->sha256, sha256_hex(garbage));
}

TEST_F(DownloadTest, OnlyABodyThatBeginsLikeAGgufFileIsPublished) {
    // An error page served with a success status, nothing, too little, the wrong case.
    const std::string pages[] = {"<!doctype html><html>" + std::string(400'000, 'x') + "</html>", "", "GGU",
                                 "gguf" + std::string(1000, '\0')};
    for (const std::string& page : pages) {
        SCOPED_TRACE(page.substr(0, 15) + " (" + std::to_string(page.size()) + " bytes)");
        root_.write("hub/" + profile_.filename, page);
        root_.write("tmp/models/" + profile_.filename, "partial");
        std::filesystem::remove(log_path());
        start_hub();
        auto r = ensure();
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), "Failed to download chunk");
        EXPECT_EQ(r.error().causes(), std::vector<std::string>{"the answer is not a GGUF model file"});
        EXPECT_EQ(cache_entries(), std::set<std::string>{profile_.filename});
        EXPECT_EQ(read_file(model_path()), "partial");
        EXPECT_EQ(out_.find("Model saved"), std::string::npos);
    }
}

TEST_F(DownloadTest, ACachedFileThatDoesNotBeginLikeGgufIsRemovedAndFetchedOnce) {
    const std::string fresh = serve_model(64 * 1024);
    profile_.download_size_mb = 1;  // every file of 1 MiB or more is large enough to count as cached
    const std::string damaged[] = {std::string(MiB, '\0'), "<html>" + std::string(MiB, 'x')};
    for (const std::string& cached : damaged) {
        root_.write("tmp/models/" + profile_.filename, cached);
        std::filesystem::remove(log_path());
        start_hub();
        auto r = ensure();
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(read_file(model_path()), fresh);
        EXPECT_EQ(read_lines(log_path()).size(), 1u);
        EXPECT_EQ(out_.find("[WARN] Cached model is not a GGUF file, downloading it again: " + model_path().string() +
                            "\n[INFO] Downloading model: "),
                  0u)
            << out_;
    }
    // When the new copy cannot be had, the damaged one is gone all the same.
    root_.write("tmp/models/" + profile_.filename, damaged[0]);
    start_hub({"--status", "404"});
    auto r = ensure();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "Failed to download model: HTTP 404 Not Found");
    EXPECT_TRUE(cache_entries().empty());
}

TEST_F(DownloadTest, ACachedFileWithAnotherDigestIsFetchedOnceMorePerRun) {
    const std::string served = serve_model(MiB + 5, 5);
    profile_.download_size_mb = 1;  // every file of 1 MiB or more counts as cached
    const auto requests = [&] { return read_lines(log_path()).size(); };
    start_hub();

    // The session names the served file's digest: a stale copy is replaced by it.
    root_.write("tmp/models/" + profile_.filename, "GGUF stale copy" + std::string(MiB, 's'));
    profile_.expected_sha256 = sha256_hex(served);
    auto replaced = ensure();
    ASSERT_TRUE(replaced.ok()) << replaced.error().message();
    EXPECT_FALSE(replaced->sha256_mismatch);
    EXPECT_EQ(read_file(model_path()), served);
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(out_.find("[OK] Model already cached: " + model_path().string() +
                        "\n[WARN] Cached model does not match the expected SHA-256, downloading it again: " +
                        model_path().string() + "\n[INFO] Downloading model: "),
              0u)
        << out_;

    // A digest the hub's file does not have either: only the fresh copy marks the pass.
    fetched_ = {};
    profile_.expected_sha256 = std::string(64, 'b');
    auto differs = ensure();
    ASSERT_TRUE(differs.ok()) << differs.error().message();
    EXPECT_TRUE(differs->sha256_mismatch);
    EXPECT_EQ(requests(), 2u);

    // Later passes of the same run take the copy the run fetched; the next run tries once more.
    auto later_pass = ensure();
    ASSERT_TRUE(later_pass.ok()) << later_pass.error().message();
    EXPECT_TRUE(later_pass->sha256_mismatch);
    EXPECT_EQ(out_, "[OK] Model already cached: " + model_path().string() + "\n");
    EXPECT_EQ(requests(), 2u);
    fetched_ = {};
    ASSERT_TRUE(ensure().ok());
    EXPECT_EQ(requests(), 3u);
}

TEST_F(DownloadTest, ACachedFileWithAnotherDigestRunsFlaggedWhenNoFreshCopyCanBeHad) {
    profile_.download_size_mb = 1;  // every file of 1 MiB or more counts as cached; 4 MiB at most comes
    profile_.expected_sha256 = std::string(64, 'b');
    const std::string cached = "GGUF stale copy" + std::string(MiB, 's');
    const struct {
        std::string name;
        std::vector<std::string> switches;
        std::string served;  ///< the hub's file
        bool listening;      ///< false: nothing listens at the hub's address
        std::string message;
    } cases[] = {
        {"not found", {"--status", "404"}, "GGUF", true, "Failed to download model: HTTP 404 Not Found"},
        {"nothing listens", {}, "GGUF", false, "Failed to start download"},
        {"not a model", {}, "<html>" + std::string(MiB, 'x'), true, "Failed to download chunk"},
        {"cut short", {"--truncate"}, "GGUF" + std::string(2 * MiB, 'g'), true, "Failed to download chunk"},
        {"too large", {}, "GGUF" + std::string(4 * MiB, 'g'), true, "Failed to download chunk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root_.write("tmp/models/" + profile_.filename, cached);
        root_.write("hub/" + profile_.filename, c.served);
        std::filesystem::remove(log_path());
        fetched_ = {};
        start_hub(c.switches);
        if (!c.listening) hub_.reset();
        const std::size_t asked = c.listening ? 1 : 0;

        auto first = ensure();
        ASSERT_TRUE(first.ok()) << first.error().message();
        EXPECT_TRUE(first->sha256_mismatch);
        EXPECT_EQ(first->sha256, sha256_hex(cached));
        EXPECT_EQ(read_file(model_path()), cached);
        EXPECT_EQ(cache_entries(), std::set<std::string>{profile_.filename});
        EXPECT_EQ(read_lines(log_path()).size(), asked);
        const std::string warning = "[WARN] A fresh copy of the model could not be downloaded (" + c.message +
                                    "), using the cached model: " + model_path().string() + "\n";
        EXPECT_TRUE(out_.ends_with(warning)) << out_;
        EXPECT_EQ(out_.find("[WARN] A fresh copy"), out_.find(warning));  // only once

        // Later passes of the run use it as it is, without asking the hub again.
        auto later = ensure();
        ASSERT_TRUE(later.ok()) << later.error().message();
        EXPECT_TRUE(later->sha256_mismatch);
        EXPECT_EQ(out_, "[OK] Model already cached: " + model_path().string() + "\n");
        EXPECT_EQ(read_lines(log_path()).size(), asked);
    }

    // The next run asks once more, and a fresh copy replaces the cached one.
    const std::string fresh = serve_model(MiB + 7, 11);
    std::filesystem::remove(log_path());
    fetched_ = {};
    start_hub();
    auto next_run = ensure();
    ASSERT_TRUE(next_run.ok()) << next_run.error().message();
    EXPECT_EQ(read_file(model_path()), fresh);
    EXPECT_EQ(read_lines(log_path()).size(), 1u);
    EXPECT_EQ(out_.find("[WARN] A fresh copy"), std::string::npos);
}

TEST_F(DownloadTest, AnAnswerLargerThanFourTimesTheExpectedSizeIsStopped) {
    profile_.download_size_mb = 1;  // 4 MiB at most
    const std::uint64_t limit = 4 * MiB;
    const std::string too_large = "the answer is larger than 4194304 bytes";
    // "GGUF" over and over: a model's beginning, so only the size can be wrong.
    const struct {
        std::string name;
        std::uint64_t repeat;
        bool chunked;
        bool accepted;
    } cases[] = {
        {"the limit with a length", limit / 4, false, true},
        {"the limit without a length", limit / 4, true, true},
        {"past the limit with a length", limit / 4 + 1, false, false},
        {"past the limit without a length", limit / 4 + 1, true, false},
        {"endless with a length", std::uint64_t{1} << 40, false, false},
        {"endless without a length", std::uint64_t{1} << 40, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(cache_dir());
        start_hub_answering({{"body", "GGUF"}, {"repeat", c.repeat}, {"chunked", c.chunked}});
        output_ = RecordingOutput(false, true);  // a terminal behind standard error: the bar is drawn
        auto r = inference::ensure_model_file(profile_, store(), fetched_, output_);
        if (c.accepted) {
            ASSERT_TRUE(r.ok()) << r.error().message();
            EXPECT_EQ(std::filesystem::file_size(model_path()), limit);
            EXPECT_EQ(cache_entries(), std::set<std::string>{profile_.filename});
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), "Failed to download chunk");
        EXPECT_EQ(r.error().causes(), std::vector<std::string>{too_large});
        EXPECT_TRUE(cache_entries().empty());
        // A length past the limit is refused with the head: no bar, no byte of the body.
        if (!c.chunked) {
            EXPECT_EQ(output_.err_text(), "");
        }
    }
}

TEST_F(DownloadTest, AHubThatStallsOrTricklesIsGivenUpAMovingOneIsNot) {
    serve_model(1 * MiB);
    // The window is two seconds here; the program's own is a minute.
    limits_.stall_window = std::chrono::seconds(2);
    const struct {
        std::string name;
        std::vector<std::string> switches;
        std::string message;  ///< empty: the download completes
    } cases[] = {
        {"no status line", {"--stall-ms", "600000"}, "Failed to start download"},
        {"a pause mid-body", {"--chunk-size", "65536", "--slow-ms", "600000"}, "Failed to download chunk"},
        {"a trickle", {"--chunk-size", "8", "--slow-ms", "500"}, "Failed to download chunk"},
        {"slow but moving", {"--chunk-size", "65536", "--slow-ms", "50"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(cache_dir());
        start_hub(c.switches);
        auto r = ensure();
        if (c.message.empty()) {
            ASSERT_TRUE(r.ok()) << r.error().message();
            EXPECT_EQ(cache_entries(), std::set<std::string>{profile_.filename});
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), c.message);
        ASSERT_EQ(r.error().causes().size(), 1u);
        EXPECT_NE(r.error().causes()[0].find("too slow"), std::string::npos) << r.error().causes()[0];
        EXPECT_TRUE(cache_entries().empty());
    }
}

TEST_F(DownloadTest, AHubThatSwitchesProtocolsIsGivenUpAtOnce) {
    // 101 and then what begins like a model, without end, with a length or chunked:
    // libcurl alone would read it as a body that belongs to no answer, for ever.
    const std::string piece = std::string(inference::kGgufMagic) + std::string(64 * 1024, 'x');
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "with a length");
        const nlohmann::json answer = {{"status", 101}, {"body", piece}, {"repeat", 1LL << 30}, {"chunked", chunked}};
        root_.write("scenario.json", nlohmann::json{{"routes", {{"GET " + canonical_request_path(), answer}}}}.dump());
        root_.write("tmp/models/" + profile_.filename, "partial");
        std::filesystem::remove(log_path());
        start_hub({"--scenario", (root_.path() / "scenario.json").string()});

        auto pending = std::async(std::launch::async, [&] { return ensure(); });
        const bool ended = pending.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        if (!ended) hub_.reset();  // hangs up, so that a download that reads on ends after all
        const auto r = pending.get();
        ASSERT_TRUE(ended) << "the download read on after the switch";
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), "Failed to start download");
        EXPECT_EQ(r.error().causes(),
                  std::vector<std::string>{"the server switched protocols unasked (101 Switching Protocols)"});
        EXPECT_EQ(cache_entries(), std::set<std::string>{profile_.filename});
        EXPECT_EQ(read_file(model_path()), "partial");
        EXPECT_EQ(out_.find("Model saved"), std::string::npos);
        EXPECT_EQ(read_lines(log_path()).size(), 1u);
    }
}

TEST_F(DownloadTest, EveryRedirectHopPassesTheHubRule) {
    const std::string body = serve_model(64 * 1024);
    const std::string blob = "/blobs/" + profile_.filename;
    const std::string https_rule =
        "Model hub URL must use https outside local development (set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)";
    const struct {
        std::string name;
        std::string target;  ///< where the hub sends the download ({PORT}: the hub's port)
        bool override_on;
        std::string cause;     ///< empty: the download completes
        std::size_t requests;  ///< what reached the hub
    } cases[] = {
        {"a local host", "http://localhost:{PORT}" + blob, false, "", 2},
        {"plain http elsewhere", "http://127.0.0.2:{PORT}" + blob, false,
         "redirect to http://127.0.0.2:{PORT}" + blob + " refused: " + https_rule, 1},
        {"another scheme", "ftp://127.0.0.1/" + profile_.filename, false,
         "redirect to ftp://127.0.0.1/" + profile_.filename + " refused: Model hub URL must use http or https, got ftp",
         1},
        {"back to itself", canonical_request_path(), false, "more than 10 redirects", 11},
        // The override lets the hop through; nothing listens there.
        {"plain http elsewhere, overridden", "http://127.0.0.2:{PORT}" + blob, true, "Couldn't connect", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.override_on) setenv("CORVALITE_ALLOW_UNSAFE_NETWORK", "1", 1);
        std::filesystem::remove_all(cache_dir());
        std::filesystem::remove(log_path());
        start_hub({"--redirect-to", c.target});
        const std::string port = std::to_string(hub_->port());
        auto r = ensure();
        unsetenv("CORVALITE_ALLOW_UNSAFE_NETWORK");
        EXPECT_EQ(read_lines(log_path()).size(), c.requests);
        if (c.cause.empty()) {
            ASSERT_TRUE(r.ok()) << r.error().message();
            EXPECT_EQ(read_file(model_path()), body);
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), "Failed to start download");
        ASSERT_FALSE(r.error().causes().empty());
        std::string cause = c.cause;
        if (const auto at = cause.find("{PORT}"); at != std::string::npos) cause.replace(at, 6, port);
        EXPECT_NE(r.error().causes()[0].find(cause), std::string::npos) << r.error().causes()[0];
        EXPECT_TRUE(cache_entries().empty());
    }
}

// URL readers disagree on "\" before "@": the hub rule reads the host as localhost (the
// "\" ends the authority), libcurl on the raw text as 127.0.0.2 after a user name. The
// hop must go where the rule looked, never to the plain-http host it did not check.
TEST_F(DownloadTest, ARedirectHopGoesToTheHostTheRuleChecked) {
    serve_model(64 * 1024);
    const std::string tail = "/blobs/" + profile_.filename;
    start_hub({"--redirect-to", "http://localhost:{PORT}\\@127.0.0.2:{PORT}" + tail});
    const std::string port = std::to_string(hub_->port());
    auto r = ensure();
    ASSERT_FALSE(r.ok());
    const auto lines = read_lines(log_path());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["path"], "/@127.0.0.2:" + port + tail);
    EXPECT_TRUE(cache_entries().empty());
}

// A relative Location is resolved against the address that answered, as a browser
// resolves it.
TEST_F(DownloadTest, ARelativeRedirectHopResolvesAgainstTheAddressThatAnswered) {
    const std::string body = serve_model(64 * 1024);
    const std::string blob = "/blobs/" + profile_.filename;
    const std::string locations[] = {
        "../../../.." + blob, "./x/../../../../.." + blob, "\\blobs\\" + profile_.filename, "//localhost:{PORT}" + blob,
        "http:" + blob,
    };
    for (const std::string& location : locations) {
        SCOPED_TRACE(location);
        std::filesystem::remove_all(cache_dir());
        std::filesystem::remove(log_path());
        start_hub({"--redirect-to", location});
        auto r = ensure();
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(read_file(model_path()), body);
        const auto lines = read_lines(log_path());
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(nlohmann::json::parse(lines[1])["path"], blob);
    }
}

// A Location that resolves to no address ends the download; nothing else is asked.
TEST_F(DownloadTest, ARedirectToNoAddressEndsTheDownload) {
    serve_model(64 * 1024);
    for (const std::string location : {"//", "http://1.2.3.4.5/x", "http://[::1/x"}) {
        SCOPED_TRACE(location);
        std::filesystem::remove(log_path());
        start_hub({"--redirect-to", location});
        auto r = ensure();
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), "Failed to start download");
        EXPECT_EQ(r.error().causes(), std::vector<std::string>{"a redirect without a usable location"});
        EXPECT_EQ(read_lines(log_path()).size(), 1u);
        EXPECT_TRUE(cache_entries().empty());
    }
}

TEST_F(DownloadTest, UnsafeFieldsAreRefusedBeforeAnythingIsTouched) {
    serve_model(1000);
    start_hub();
    struct Case {
        std::string model_id, revision, filename, message;
    } cases[] = {
        {"o/../r", "main", "m.gguf", "Model artifact identifier contains unsafe path characters"},
        {"o/r", "main", "../m.gguf", "Model artifact identifier contains unsafe path characters"},
        {"o/r", "main?x", "m.gguf", "Model artifact identifier contains unsafe path characters"},
        {"o/r", "   ", "m.gguf", "Model artifact field 'revision' is empty"},
        {"o/r\x1b", "main", "m.gguf", "Model artifact field 'model_id' contains control characters"},
        {"o/r", "main", "m.GGUF", "Model filename must end with .gguf"},
    };
    for (const auto& c : cases) {
        profile_.model_id = c.model_id;
        profile_.revision = c.revision;
        profile_.filename = c.filename;
        auto r = ensure();
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message(), c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(cache_dir()));
    EXPECT_TRUE(read_lines(log_path()).empty());
}

TEST_F(DownloadTest, TheNoticeShowsFieldsThatWouldReorderTheLineSafely) {
    // Fields a session may name: no control characters, but bidi controls and invisible
    // code points. The hub has no such file.
    start_hub();
    profile_.model_id = "o/\u202Er\u2066";
    profile_.revision = "ma\u200Bin\u061C";
    profile_.filename = "m\u2028.gguf\u200F.gguf";
    auto r = ensure();
    ASSERT_FALSE(r.ok());
    const std::string mark = "\xEF\xBF\xBD";  // U+FFFD
    EXPECT_EQ(out_,
              "[INFO] Downloading model: TinyLlama 1.1B (Q4_K_M)\n"
              "  Model ID: o/" +
                  mark + "r" + mark +
                  "\n"
                  "  File: m" +
                  mark + ".gguf" + mark +
                  ".gguf\n"
                  "  Revision: ma" +
                  mark + "in" + mark +
                  "\n"
                  "  Size: ~670 MB\n");
}

TEST_F(DownloadTest, LinksInTheCacheAreRefusedNotFollowed) {
    serve_model(1000);
    start_hub();
    const auto elsewhere = root_.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);

    // The cache folder itself a link.
    std::filesystem::create_directory_symlink(elsewhere, cache_dir());
    auto r = ensure();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "Model cache folder " + cache_dir().string() + " is a symbolic link");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    std::filesystem::remove(cache_dir());

    // The model file a link to a large file elsewhere.
    const auto target = root_.path() / "elsewhere" / "big.gguf";
    root_.write("elsewhere/big.gguf", "");
    std::filesystem::resize_file(target, 400 * MiB);
    std::filesystem::create_directories(cache_dir());
    std::filesystem::create_symlink(target, model_path());
    auto linked = ensure();
    ASSERT_FALSE(linked.ok());
    EXPECT_EQ(linked.error().message(), "Model file " + model_path().string() + " is a symbolic link");
    EXPECT_EQ(std::filesystem::file_size(target), 400 * MiB);
    EXPECT_TRUE(read_lines(log_path()).empty());
}

TEST_F(DownloadTest, FilesOfAnotherUserAreRefused) {
    serve_model(1000);
    start_hub();
    std::filesystem::create_directories(cache_dir());
    root_.write("tmp/models/" + profile_.filename, "x");
    if (chown(model_path().c_str(), 65534, 65534) != 0) GTEST_SKIP() << "needs root to give a file away";
    auto r = ensure();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), "Model file " + model_path().string() + " belongs to another user");

    std::filesystem::remove(model_path());
    ASSERT_EQ(chown(cache_dir().c_str(), 65534, 65534), 0);
    auto folder = ensure();
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().message(), "Model cache folder " + cache_dir().string() + " belongs to another user");
}

TEST_F(DownloadTest, PlainHttpHubOutsideLoopbackIsRefused) {
    serve_model(1000);
    hub_url_ = "http://hub.example.invalid";
    auto r = ensure();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(),
              "Model hub URL must use https outside local development "
              "(set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)");
    EXPECT_TRUE(out_.empty());
}

}  // namespace
}  // namespace corvalite::testing
