// The model download cut off by the hub at several points, interrupted by SIGINT,
// SIGTERM or a reader of the run's output that leaves, stalled, or answered with something that is not a model, during
// `corvalite run`: the cache never holds a partial or foreign file, a cached copy that cannot be good is fetched once
// more, and the next run downloads the whole file. On a file system without nameless files, what a killed run left
// staged is removed by the next run, and a download under way in another run is left to complete.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "integration/workflow/workflow_fixture.hpp"
#include "support/no_nameless_files_env.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;

class DownloadFaultRun : public WorkflowRun {
protected:
    /// The names in the cache folder, hidden ones included.
    std::vector<std::string> cache_entries() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(cache_dir(), ec)) names.push_back(e.path().filename());
        return names;
    }

    /// The hidden names of staged downloads in the cache folder.
    std::vector<std::string> staged_entries() const {
        std::vector<std::string> names = cache_entries();
        std::erase_if(names, [](const std::string& name) { return !name.starts_with(".download-"); });
        return names;
    }

    /// Whether a staged download has appeared in the cache folder within `limit`.
    bool staged_within(std::chrono::seconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (staged_entries().empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return !staged_entries().empty();
    }

    /// The environment of a run on a file system that makes no nameless files.
    std::map<std::string, std::optional<std::string>> named_staging_env() const {
        auto env = run_env();
        for (auto& [name, value] : no_nameless_files_env()) env[name] = value;
        return env;
    }

    /// A run against a hub that serves the whole model: it completes the cache.
    ProcessResult expect_a_rerun_completes_the_cache() {
        start_service(json::object());
        const ProcessResult r = run({"run", "--fast", "--yes"});
        EXPECT_EQ(r.exit_code, 2) << r.out;  // a compatibility run is not leaderboard-ready
        EXPECT_NE(r.out.find("[OK] Model saved to: " + (cache_dir() / kCanonicalFile).string() + "\n"),
                  std::string::npos);
        EXPECT_EQ(read_file(cache_dir() / kCanonicalFile), read_file(served_ / kCanonicalFile));
        EXPECT_EQ(cache_entries(), std::vector<std::string>{kCanonicalFile});
        return r;
    }
};

TEST_F(DownloadFaultRun, AHubThatCutsTheModelLeavesNothingAndARerunCompletesIt) {
    const auto size = std::filesystem::file_size(served_ / kCanonicalFile);
    // After the head alone, after one byte, inside a chunk of the body, one byte short.
    for (const std::uintmax_t cut : {std::uintmax_t{0}, std::uintmax_t{1}, std::uintmax_t{(4 << 20) + 3}, size - 1}) {
        SCOPED_TRACE(cut);
        start_service(json::object(), {"--cut-at", std::to_string(cut)});
        const ProcessResult r = run({"run", "--fast", "--yes"});
        EXPECT_EQ(r.exit_code, 4);
        EXPECT_NE(r.out.find("\n  [ERR] Canonical benchmark failed: Failed to download chunk\n"), std::string::npos)
            << r.out;
        EXPECT_EQ(downloads(), 1u);
        EXPECT_TRUE(cache_entries().empty()) << cache_entries().front();
    }
    expect_a_rerun_completes_the_cache();
}

TEST_F(DownloadFaultRun, AnErrorPageServedAsTheModelIsNeverCached) {
    const std::string model = read_file(served_ / kCanonicalFile);
    std::ofstream(served_ / kCanonicalFile) << "<!doctype html><title>Sign in</title>" << std::string(200'000, ' ');
    start_service(json::object());
    const ProcessResult r = run({"run", "--fast", "--yes"});
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_NE(r.out.find("\n  [ERR] Canonical benchmark failed: Failed to download chunk\n"), std::string::npos)
        << r.out;
    EXPECT_TRUE(cache_entries().empty()) << cache_entries().front();
    std::ofstream(served_ / kCanonicalFile) << model;
    expect_a_rerun_completes_the_cache();
}

TEST_F(DownloadFaultRun, AStalledHubEndsTheRunInsteadOfHangingIt) {
    // The hub takes the request and never answers; the program's own one-minute stall
    // limit ends the download.
    start_service(json::object(), {"--stall-ms", "600000"});
    const auto started = std::chrono::steady_clock::now();
    const ProcessResult r = run({"run", "--fast", "--yes"});
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_NE(r.out.find("\n  [ERR] Canonical benchmark failed: Failed to start download\n"), std::string::npos)
        << r.out;
    EXPECT_LT(waited, std::chrono::minutes(3));
    EXPECT_TRUE(cache_entries().empty());
}

TEST_F(DownloadFaultRun, ACachedCopyThatCannotBeGoodIsFetchedOnceMore) {
    // Large enough to count as cached (336 MiB, sparse): one damaged at its start, one that
    // begins like a model but is not the one the session names.
    const struct {
        std::string name;
        std::string head;
        std::string warning;
    } cases[] = {
        {"damaged header", std::string(4, '\0'), "[WARN] Cached model is not a GGUF file, downloading it again: "},
        {"another digest", "GGUF", "[WARN] Cached model does not match the expected SHA-256, downloading it again: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(cache_dir());
        std::ofstream(cache_dir() / kCanonicalFile) << c.head;
        std::filesystem::resize_file(cache_dir() / kCanonicalFile, std::uintmax_t{336} << 20);
        start_service(json{
            {"routes", {{"POST /api/benchmark-sessions/start", {{"body", session_answer(tiny_model_sha256())}}}}}});
        const ProcessResult r = run({"run", "--fast", "--yes"});
        EXPECT_EQ(r.exit_code, 2) << r.out;  // a compatibility run is not leaderboard-ready
        EXPECT_NE(r.out.find(c.warning + (cache_dir() / kCanonicalFile).string() + "\n"), std::string::npos) << r.out;
        EXPECT_EQ(downloads(), 1u);
        EXPECT_EQ(read_file(cache_dir() / kCanonicalFile), read_file(served_ / kCanonicalFile));
        // The fresh copy has the session's digest: the run is verified, not marked.
        EXPECT_EQ(r.out.find("model_sha256_mismatch"), std::string::npos);
        EXPECT_EQ(service_->requests_to("POST", "/api/benchmarks/submit-verified").size(), 1u);
    }
}

/// Runs with TMPDIR on a small tmpfs of their own (a private mount namespace), holding a
/// cached copy of the canonical model that counts as cached (336 MiB, really allocated)
/// and begins like a model, but is not the one the session names.
class FullCacheRun : public DownloadFaultRun {
protected:
    static constexpr std::uint64_t kCachedMiB = 336;

    void SetUp() override {
        DownloadFaultRun::SetUp();
        const std::filesystem::path probe = root_.path() / "probe";
        std::filesystem::create_directories(probe);
        ProcessSpec spec;
        spec.argv = {"/usr/bin/unshare",
                     "-rm",
                     "/bin/sh",
                     "-c",
                     R"(mount -t tmpfs -o size=2m tmpfs "$1" && fallocate -l 1MiB "$1/f")",
                     "sh",
                     probe.string()};
        if (run_process(spec).exit_code != 0) {
            GTEST_SKIP() << "no private tmpfs here (unshare, mount or fallocate refused)";
        }
    }

    /// `corvalite run --fast --yes` in its namespace on a tmpfs of `size_mib`, after the
    /// cached copy has been laid there; the names in the cache folder afterwards go to
    /// listing().
    ProcessResult run_on_tmpfs(std::uint64_t size_mib) {
        const std::string script = R"(
            mount -t tmpfs -o "size=$1m" tmpfs "$TMPDIR" || exit 97
            mkdir -m 700 "$TMPDIR/models" && printf GGUF > "$TMPDIR/models/$2" &&
                fallocate -l "$3MiB" "$TMPDIR/models/$2" || exit 98
            listing=$4
            shift 4
            "$@"
            code=$?
            ls -A "$TMPDIR/models" > "$listing"
            exit $code
        )";
        ProcessSpec spec = corvalite_spec({"run", "--fast", "--yes"}, run_env());
        spec.argv.insert(spec.argv.begin(),
                         {"/usr/bin/unshare", "-rm", "/bin/sh", "-c", script, "sh", std::to_string(size_mib),
                          kCanonicalFile, std::to_string(kCachedMiB), listing_path().string()});
        return run_process(spec);
    }

    std::filesystem::path listing_path() const { return root_.path() / "listing.txt"; }
    /// The cache folder's names at the end of the last run.
    std::vector<std::string> listing() const { return read_lines(listing_path()); }

    std::string model_path() const { return (cache_dir() / kCanonicalFile).string(); }
};

TEST_F(FullCacheRun, AWrongCopyThatLeavesNoRoomIsRemovedAndTheDownloadTriedOnceMore) {
    const std::uint64_t model_mib = std::filesystem::file_size(served_ / kCanonicalFile) >> 20;
    ASSERT_GE(model_mib, 4u);
    start_service(
        json{{"routes", {{"POST /api/benchmark-sessions/start", {{"body", session_answer(tiny_model_sha256())}}}}}});
    // Room for the model, but not beside the cached copy.
    const ProcessResult r = run_on_tmpfs(kCachedMiB + model_mib / 2);
    ASSERT_NE(r.exit_code, 97) << r.err;
    ASSERT_NE(r.exit_code, 98) << r.err;
    EXPECT_EQ(r.exit_code, 2) << r.out;  // a compatibility run is not leaderboard-ready
    const std::size_t differs =
        r.out.find("[WARN] Cached model does not match the expected SHA-256, downloading it again: " + model_path());
    const std::size_t no_room = r.out.find(
        "[WARN] Cached model is removed to make room for a fresh copy, downloading it again: " + model_path() +
        "\n[INFO] Downloading model: ");
    const std::size_t saved = r.out.find("[OK] Model saved to: " + model_path() + "\n");
    EXPECT_LT(differs, no_room) << r.out;
    EXPECT_LT(no_room, saved) << r.out;
    EXPECT_NE(saved, std::string::npos) << r.out;
    EXPECT_EQ(downloads(), 2u);
    EXPECT_EQ(listing(), std::vector<std::string>{kCanonicalFile});
    // The fresh copy has the session's digest: the run is verified, not marked.
    EXPECT_EQ(r.out.find("model_sha256_mismatch"), std::string::npos);
    const auto verified = service_->requests_to("POST", "/api/benchmarks/submit-verified");
    ASSERT_EQ(verified.size(), 1u);
    EXPECT_NE(verified[0]["body"].get<std::string>().find(tiny_model_sha256()), std::string::npos);
}

TEST_F(FullCacheRun, AModelLargerThanTheCacheFailsNamingTheModelFile) {
    // Larger than the whole tmpfs: even without the cached copy it cannot fit.
    const std::uint64_t size_mib = kCachedMiB + 8;
    start_service(json{{"routes",
                        {{"POST /api/benchmark-sessions/start", {{"body", session_answer(tiny_model_sha256())}}},
                         {"GET " + kModelPath, {{"body", "GGUF"}, {"repeat", (size_mib + 16) << 18}}}}}});
    const ProcessResult r = run_on_tmpfs(size_mib);
    ASSERT_NE(r.exit_code, 97) << r.err;
    ASSERT_NE(r.exit_code, 98) << r.err;
    EXPECT_EQ(r.exit_code, 4) << r.out;
    EXPECT_NE(r.out.find("[WARN] Cached model is removed to make room for a fresh copy, downloading it again: " +
                         model_path() + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n  [ERR] Canonical benchmark failed: Failed to write " + model_path() +
                         ": No space left on device\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(downloads(), 2u);
    EXPECT_TRUE(listing().empty()) << listing().front();
}

/// Whether the process has ended within `limit`; it is left to be reaped.
bool ends_within(pid_t pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

/// Where the run stages its download: a nameless file, or a hidden one on a file system
/// that makes no nameless files.
enum class Staging { nameless, named };

class ReaderLeavesDownload : public DownloadFaultRun, public ::testing::WithParamInterface<Staging> {};

TEST_P(ReaderLeavesDownload, EndsTheRunAtOnceLeavingNothingAndARerunCompletesIt) {
    // The hub sends the model's first piece and holds the rest far longer than this test
    // waits: the reader leaves while the run downloads, writing nothing.
    start_service(json::object(), {"--chunk-size", "65536", "--slow-ms", "600000"});
    ProcessSpec spec =
        corvalite_spec({"run", "--fast", "--yes"}, GetParam() == Staging::named ? named_staging_env() : run_env());
    spec.sigpipe_default = true;
    bool requested = false;
    spec.reader_leaves_when = [&](const std::string& read) {
        if (read.find("[INFO] Downloading model: ") == std::string::npos) return false;
        requested = download_requested_within(std::chrono::seconds(30));
        // Time for the first piece to reach the cache folder.
        if (GetParam() == Staging::named) return staged_within(std::chrono::seconds(30));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return true;
    };
    bool ended = false;
    spec.while_running = [&](pid_t pid) {
        // Only a deadline against a hang: the run has to end by itself, long before it.
        ended = ends_within(pid, std::chrono::seconds(60));
        if (!ended) kill(pid, SIGKILL);
    };
    const ProcessResult r = run_process(spec);
    EXPECT_TRUE(requested) << "the model was never requested";
    EXPECT_TRUE(ended) << r.out;
    EXPECT_EQ(r.exit_code, 128 + SIGPIPE);
    EXPECT_EQ(r.err, "");
    // Nothing was submitted, and the download left nothing behind.
    EXPECT_TRUE(service_->requests_to("POST", "/api/benchmarks/submit").empty());
    EXPECT_TRUE(service_->requests_to("POST", "/api/benchmarks/submit-verified").empty());
    EXPECT_TRUE(cache_entries().empty()) << cache_entries().front();
    const ProcessResult next = expect_a_rerun_completes_the_cache();
    EXPECT_NE(next.out.find("\n[STEP] Step 4/4"), std::string::npos) << next.out;
    EXPECT_EQ(downloads(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Staging, ReaderLeavesDownload, ::testing::Values(Staging::nameless, Staging::named),
                         [](const auto& info) { return info.param == Staging::named ? "Named" : "Nameless"; });

TEST_F(DownloadFaultRun, WhatEndedRunsLeftStagedIsRemovedWhetherTheNextRunDownloadsOrFindsTheModel) {
    // Killed while the hub holds its download, on a file system without nameless files:
    // its hidden partial file stays behind.
    start_service(json::object(), {"--chunk-size", "65536", "--slow-ms", "600000"});
    ProcessSpec spec = corvalite_spec({"run", "--fast", "--yes"}, named_staging_env());
    spec.while_running = [&](pid_t pid) {
        (void)staged_within(std::chrono::seconds(30));
        kill(pid, SIGKILL);
    };
    const ProcessResult killed = run_process(spec);
    EXPECT_EQ(killed.exit_code, 128 + SIGKILL);
    ASSERT_EQ(staged_entries().size(), 1u) << killed.out;

    expect_a_rerun_completes_the_cache();

    // A run that ended between naming its complete copy and renaming it into place.
    std::filesystem::copy_file(served_ / kCanonicalFile, cache_dir() / ".download-0123456789abcdef.part");
    std::filesystem::resize_file(cache_dir() / kCanonicalFile, std::uintmax_t{336} << 20);
    const ProcessResult cached = run({"run", "--fast", "--yes"});
    EXPECT_EQ(cached.exit_code, 2) << cached.out;
    EXPECT_NE(cached.out.find("[OK] Model already cached: " + (cache_dir() / kCanonicalFile).string() + "\n"),
              std::string::npos)
        << cached.out;
    EXPECT_EQ(cache_entries(), std::vector<std::string>{kCanonicalFile});
}

TEST_F(DownloadFaultRun, ADownloadUnderWayInAnotherRunIsLeftToComplete) {
    // The first run stages under a hidden name and its hub holds the download until told.
    const std::filesystem::path release = root_.path() / "release";
    start_service(json::object(), {"--chunk-size", "65536", "--hold-until", release.string()});
    ProcessSpec first = corvalite_spec({"run", "--fast", "--yes"}, named_staging_env());
    ProcessResult second;
    std::vector<std::string> staged_before;
    std::vector<std::string> staged_after;
    first.while_running = [&](pid_t) {
        if (staged_within(std::chrono::seconds(30))) {
            staged_before = staged_entries();
            // The second run, with a hub of its own, opens the same cache and downloads.
            const FakeResultsService other(json::object(), Scheme::http, "/api", {"--serve-dir", served_.string()});
            auto env = run_env();
            env["CORVALITE_API_BASE_URL"] = other.api_url();
            env["CORVALITE_BACKUP_API_BASE_URL"] = other.api_url();
            env["CORVALITE_MODEL_HUB_URL"] = other.base_url();
            second = run_corvalite({"run", "--fast", "--yes"}, env);
            staged_after = staged_entries();
        }
        std::ofstream(release) << "go";
    };
    const ProcessResult r = run_process(first);
    ASSERT_EQ(staged_before.size(), 1u) << r.out;
    EXPECT_EQ(second.exit_code, 2) << second.out;
    EXPECT_EQ(staged_after, staged_before);
    EXPECT_EQ(r.exit_code, 2) << r.out;
    EXPECT_NE(r.out.find("[OK] Model saved to: " + (cache_dir() / kCanonicalFile).string() + "\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(read_file(cache_dir() / kCanonicalFile), read_file(served_ / kCanonicalFile));
    EXPECT_EQ(cache_entries(), std::vector<std::string>{kCanonicalFile});
}

class InterruptedDownload : public DownloadFaultRun, public ::testing::WithParamInterface<int> {};

TEST_P(InterruptedDownload, LeavesNothingAtTheModelPathAndARerunCompletesIt) {
    const int signal_number = GetParam();
    // About eight seconds for the whole model: the signal comes while it streams.
    start_service(json::object(), {"--slow-ms", "40", "--chunk-size", "65536"});
    bool signalled = false;
    const ProcessResult r = run({"run", "--fast", "--yes"}, {}, fixture("hosts/no-gpu"), [&](pid_t pid) {
        if (!download_requested_within(std::chrono::seconds(30))) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        signalled = kill(pid, signal_number) == 0;
    });
    ASSERT_TRUE(signalled) << "the download never started: " << r.out;
    EXPECT_EQ(r.exit_code, 128 + signal_number) << r.out;
    EXPECT_EQ(r.out.find("Model saved to"), std::string::npos);
    EXPECT_TRUE(cache_entries().empty()) << cache_entries().front();
    expect_a_rerun_completes_the_cache();
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedDownload, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

}  // namespace
}  // namespace corvalite::testing
