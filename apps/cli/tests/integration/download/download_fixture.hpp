#pragma once
// A temporary world for one download test: a served folder, a cache root in TMPDIR
// and a fake hub started with the test's switches.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/inference/model_cache.hpp"
#include "support/fake_service.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::testing {

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* t = std::getenv("TMPDIR")) saved_tmpdir_ = t;
        setenv("NO_COLOR", "1", 1);
        for (const char* v : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                              "CORVALITE_ALLOW_UNSAFE_NETWORK"}) {
            unsetenv(v);
        }
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        served_ = root_.path() / "hub";
        cache_root_ = root_.path() / "tmp";
        std::filesystem::create_directories(served_);
        std::filesystem::create_directories(cache_root_);
        setenv("TMPDIR", cache_root_.c_str(), 1);
        profile_ = benchmark::canonical_profile();
    }

    void TearDown() override {
        hub_.reset();
        // The next test's temporary folder must not land in this test's (removed) one.
        if (saved_tmpdir_) {
            setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }

    /// Starts the hub serving `served_` with extra switches and points the variable at it.
    void start_hub(std::vector<std::string> switches = {}) {
        std::vector<std::string> args = {"--serve-dir", served_.string(), "--log", log_path().string()};
        args.insert(args.end(), switches.begin(), switches.end());
        hub_ = std::make_unique<FakeService>(args);
        setenv("CORVALITE_MODEL_HUB_URL", hub_->base_url().c_str(), 1);
    }

    /// Puts a file of `size` pseudo-random bytes on the hub under the profile's name.
    std::string serve_model(std::size_t size, std::uint32_t seed = 7) {
        std::string bytes(size, '\0');
        std::mt19937 rng(seed);
        for (char& c : bytes) c = static_cast<char>(rng());
        root_.write("hub/" + profile_.filename, bytes);
        return bytes;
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

    /// Runs the cache step with its standard output captured into `out_`.
    Result<inference::ModelFile> ensure() {
        ::testing::internal::CaptureStdout();
        auto r = inference::ensure_model_file(profile_, cache_root_);
        out_ = ::testing::internal::GetCapturedStdout();
        return r;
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
