#pragma once
// A world for the canonical benchmark run end to end as a black box: a fresh fake
// service on loopback that is the model hub (serving the generated tiny model under the
// canonical file name) and the results service (playing a scenario), a fresh TMPDIR, a
// stand-in browser opener that records what it was asked to open, the CPU-only fixture
// host, and the inference library kept off every Vulkan device.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/inference/digests.hpp"
#include "common/sha256.hpp"
#include "support/fake_service.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::testing {

/// The canonical model's hub path and file name.
inline const std::string kCanonicalFile = "tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf";
inline const std::string kCanonicalRepo = "TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF";
inline const std::string kModelPath = "/" + kCanonicalRepo + "/resolve/main/" + kCanonicalFile;

/// The lines a run on the CPU-only fixture host prints before its passes begin,
/// banner included, up to the heading of step 3 (for a run with --yes).
inline std::string run_prefix_until_step_three(const std::string& mode_line, const std::string& estimate) {
    const std::string rule37(37, '-');
    return "\n+--------------------------------------------------------------+\n"
           "|                        CORVALITE CLI                         |\n"
           "|              Hardware Detection for Local AI                 |\n"
           "+--------------------------------------------------------------+\n\n"
           "[START] Starting Canonical Benchmark v1.1\n" +
           std::string(63, '-') + "\n\n[STEP] Step 1/4: Hardware Preflight\n" + rule37 +
           "\n"
           "  [OK] CPU: QEMU Virtual CPU version 2.5+ (2 cores)\n"
           "  [OK] RAM: 3.8 GB\n\n"
           "[STEP] Step 2/4: Canonical Profile Setup\n" +
           rule37 +
           "\n"
           "  [INFO] Model: TinyLlama 1.1B (Q4_K_M)\n"
           "  [INFO] Download: ~670 MB\n"
           "  [INFO] Estimated total wall time: " +
           estimate +
           " (CPU only)\n"
           "  [INFO] Real inference only (no synthetic metrics)\n" +
           mode_line +
           "  [INFO] Context sweep: disabled (use --context-sweep to enable)\n"
           "  [INFO] Profile: canonical_v1_1_tinyllama_q4km (v1.1)\n\n";
}

/// Whether `text` matches `pattern` as a whole, where the pattern is literal text except
/// for {num} (a decimal number) and {any} (any text within one line).
inline bool matches_template(const std::string& text, const std::string& pattern) {
    static const std::regex specials(R"([.^$|()\[\]*+?\\{}])");
    std::string re;
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t open = pattern.find('{', at);
        const std::size_t end = open == std::string::npos ? pattern.size() : open;
        re += std::regex_replace(pattern.substr(at, end - at), specials, R"(\$&)");
        if (open == std::string::npos) break;
        const std::size_t close = pattern.find('}', open);
        const std::string name = pattern.substr(open + 1, close - open - 1);
        re += name == "num" ? R"(-?[0-9]+(\.[0-9]+)?)" : "[^\n]*";
        at = close + 1;
    }
    return std::regex_match(text, std::regex(re));
}

class WorkflowRun : public ::testing::Test {
protected:
    void SetUp() override {
        served_ = root_.path() / "hub";
        tmp_ = root_.path() / "tmp";
        bin_ = root_.path() / "bin";
        std::filesystem::create_directories(served_);
        std::filesystem::create_directories(tmp_);
        std::filesystem::create_directories(bin_);
        std::filesystem::copy_file(CORVALITE_TINY_MODEL, served_ / kCanonicalFile);
        // The stand-in browser writes its argument count and arguments, one per line.
        const std::filesystem::path opener = bin_ / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" << opened_log().string() << "'\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }

    /// Starts the fake service with a scenario; it serves the tiny model as the hub.
    void start_service(const nlohmann::json& scenario, std::vector<std::string> hub_switches = {}) {
        std::vector<std::string> switches = {"--serve-dir", served_.string()};
        switches.insert(switches.end(), hub_switches.begin(), hub_switches.end());
        service_ = std::make_unique<FakeResultsService>(scenario, Scheme::http, "/api", switches);
    }

    /// Runs corvalite against the service, on the CPU-only fixture host unless another is named.
    /// `while_running` is handed the program's process id while it runs (see ProcessSpec).
    ProcessResult run(const std::vector<std::string>& args, const std::string& stdin_text = {},
                      const std::filesystem::path& host = fixture("hosts/no-gpu"),
                      std::function<void(pid_t)> while_running = {}) {
        return run_corvalite(args, run_env(host), stdin_text, {}, std::move(while_running));
    }

    /// The environment of a run on `host` against the service, the hub and the stand-in browser.
    std::map<std::string, std::optional<std::string>> run_env(
        const std::filesystem::path& host = fixture("hosts/no-gpu")) const {
        const char* path = std::getenv("PATH");
        return {{"CORVALITE_HOST_ROOT", host.string()},
                {"LANG", "en_US.UTF-8"},
                {"CORVALITE_API_BASE_URL", service_->api_url()},
                {"CORVALITE_BACKUP_API_BASE_URL", service_->api_url()},
                {"CORVALITE_MODEL_HUB_URL", service_->base_url()},
                {"TMPDIR", tmp_.string()},
                // An empty list hides every Vulkan device, whatever the machine has.
                {"GGML_VK_VISIBLE_DEVICES", ""},
                {"PATH", bin_.string() + ":" + (path ? path : "/usr/bin:/bin")}};
    }

    /// The arguments the stand-in browser received, once it has written them (it is not
    /// waited for by the program); empty when it was not started within a few seconds.
    std::vector<std::string> opened(std::chrono::milliseconds wait = std::chrono::seconds(5)) const {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < until) {
            std::vector<std::string> lines = read_lines(opened_log());
            if (!lines.empty() && lines.size() >= 1 + std::stoul(lines[0])) return lines;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }

    std::filesystem::path opened_log() const { return root_.path() / "opened.txt"; }
    std::filesystem::path cache_dir() const { return tmp_ / "models"; }

    /// The SHA-256 of the served model.
    static std::string tiny_model_sha256() { return sha256_hex(read_file(CORVALITE_TINY_MODEL)); }

    /// The hub's downloads of the canonical file so far.
    std::size_t downloads() const { return service_->requests_to("GET", kModelPath).size(); }

    /// Whether the hub has had a request for the canonical file within `limit`.
    bool download_requested_within(std::chrono::seconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (downloads() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return downloads() > 0;
    }

    /// A verified session for the canonical model naming `model_sha256`.
    static nlohmann::json session_answer(const std::string& model_sha256) {
        return {{"success", true},
                {"session_id", "sess-1"},
                {"challenge_token", "challenge-1"},
                {"expires_at", "2030-01-01T00:00:00Z"},
                {"benchmark_profile_id", "canonical_v1_1_tinyllama_q4km"},
                {"prompt_pack_hash",
                 inference::compute_prompt_pack_hash(benchmark::canonical_profile(), benchmark::kDecodeTarget)},
                {"methodology_version", "v1.1"},
                {"model_id", kCanonicalRepo},
                {"model_filename", kCanonicalFile},
                {"model_revision", "main"},
                {"model_sha256", model_sha256}};
    }

    TempDir root_;
    std::filesystem::path served_;
    std::filesystem::path tmp_;
    std::filesystem::path bin_;
    std::unique_ptr<FakeResultsService> service_;
};

}  // namespace corvalite::testing
