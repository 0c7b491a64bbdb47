#pragma once
// A temporary world for tests of the model cache: a folder served by a fake model hub,
// a cache root that is also TMPDIR (for the tools run as children), and the canonical
// profile. Header only: the test programs that use it link the benchmark libraries, the
// support library does not.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/inference/model_cache.hpp"
#include "support/fake_service.hpp"
#include "support/recording_output.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::testing {

/// Sets up the served folder, the cache root and a plain network environment; the hub
/// starts when a test asks for it.
class HubCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* t = std::getenv("TMPDIR")) saved_tmpdir_ = t;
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

    /// Starts the hub serving `served_` with extra switches and points the hub setting at it.
    void start_hub(std::vector<std::string> switches = {}) {
        std::vector<std::string> args = {"--serve-dir", served_.string(), "--log", log_path().string()};
        args.insert(args.end(), switches.begin(), switches.end());
        hub_ = std::make_unique<FakeService>(args);
        hub_url_ = hub_->base_url();
    }

    /// The cache root and the hub setting, as the program hands them to the cache.
    inference::ModelStore store() const { return {cache_root_, hub_url_, limits_}; }

    /// The cache folder below the cache root.
    std::filesystem::path cache_dir() const { return cache_root_ / "models"; }
    /// Where the profile's model lands in the cache.
    std::filesystem::path model_path() const { return cache_dir() / profile_.filename; }
    /// The hub's request log, one JSON line per request.
    std::filesystem::path log_path() const { return root_.path() / "requests.jsonl"; }

    /// The names in the cache folder, hidden ones included.
    std::set<std::string> cache_entries() const {
        std::set<std::string> names;
        if (!std::filesystem::exists(cache_dir())) return names;
        for (const auto& e : std::filesystem::directory_iterator(cache_dir())) names.insert(e.path().filename());
        return names;
    }

    std::optional<std::string> saved_tmpdir_;
    /// How long downloads wait for the hub (a test of a stalled hub shortens it).
    inference::DownloadLimits limits_;
    TempDir root_;
    std::filesystem::path served_;
    std::filesystem::path cache_root_;
    benchmark::CanonicalProfile profile_;
    std::unique_ptr<FakeService> hub_;
    std::string hub_url_ = "http://127.0.0.1:9";  ///< the hub setting; nothing listens there until start_hub
    RecordingOutput output_;                      ///< what the last step a test ran reported
    std::string out_;                             ///< its standard output
};

}  // namespace corvalite::testing
