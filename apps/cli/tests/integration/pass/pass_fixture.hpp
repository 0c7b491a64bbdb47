#pragma once
// A world for real canonical passes: the generated tiny model served by a fake hub
// under the canonical file name, a cache root in TMPDIR, and the inference library
// kept to the CPU so the pass runs in compatibility mode on any machine.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/inference/canonical_pass.hpp"
#include "common/error.hpp"
#include "support/fake_service.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::testing {

class PassTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* t = std::getenv("TMPDIR")) saved_tmpdir_ = t;
        setenv("NO_COLOR", "1", 1);
        for (const char* v : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                              "CORVALITE_ALLOW_UNSAFE_NETWORK"}) {
            unsetenv(v);
        }
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        // An empty list hides every Vulkan device, whatever the machine has.
        setenv("GGML_VK_VISIBLE_DEVICES", "", 1);
        served_ = root_.path() / "hub";
        cache_root_ = root_.path() / "tmp";
        std::filesystem::create_directories(served_);
        std::filesystem::create_directories(cache_root_);
        setenv("TMPDIR", cache_root_.c_str(), 1);
        profile_ = benchmark::canonical_profile();
        // The tiny model is about 17 MiB; this size makes it a cache hit once downloaded.
        profile_.download_size_mb = 17;
    }

    void TearDown() override {
        hub_.reset();
        if (saved_tmpdir_) {
            setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }

    /// Serves the tiny model under `name` (the profile's file name by default).
    void serve_tiny_model(std::string name = {}) {
        const std::filesystem::path to = served_ / (name.empty() ? profile_.filename : name);
        std::filesystem::copy_file(CORVALITE_TINY_MODEL, to, std::filesystem::copy_options::overwrite_existing);
    }

    /// Starts the hub with extra switches and points the hub variable at it.
    void start_hub(std::vector<std::string> switches = {}) {
        std::vector<std::string> args = {"--serve-dir", served_.string(), "--log", log_path().string()};
        args.insert(args.end(), switches.begin(), switches.end());
        hub_ = std::make_unique<FakeService>(args);
        setenv("CORVALITE_MODEL_HUB_URL", hub_->base_url().c_str(), 1);
    }

    /// One pass with its standard output kept in `out_`.
    Result<benchmark::CanonicalRunResult> pass(bool context_sweep, bool gpu_detected) {
        ::testing::internal::CaptureStdout();
        auto r = inference::run_canonical_pass(cache_root_, benchmark::kDecodeTarget, profile_, context_sweep,
                                               gpu_detected);
        out_ = ::testing::internal::GetCapturedStdout();
        return r;
    }

    std::filesystem::path cache_dir() const { return cache_root_ / "models"; }
    std::filesystem::path model_path() const { return cache_dir() / profile_.filename; }
    std::filesystem::path log_path() const { return root_.path() / "requests.jsonl"; }

    /// The names in the cache folder, hidden ones included.
    std::set<std::string> cache_entries() const {
        std::set<std::string> names;
        if (!std::filesystem::exists(cache_dir())) return names;
        for (const auto& e : std::filesystem::directory_iterator(cache_dir())) names.insert(e.path().filename());
        return names;
    }

    std::optional<std::string> saved_tmpdir_;
    TempDir root_;
    std::filesystem::path served_;
    std::filesystem::path cache_root_;
    benchmark::CanonicalProfile profile_;
    std::unique_ptr<FakeService> hub_;
    std::string out_;
};

}  // namespace corvalite::testing
