#pragma once
// A world for real canonical passes: the generated tiny model served by a fake hub
// under the canonical file name, a cache root in TMPDIR, and the inference library
// kept to the CPU so the pass runs in compatibility mode on any machine.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "benchmark/canonical_profile.hpp"
#include "benchmark/inference/canonical_pass.hpp"
#include "benchmark/inference/canonical_passes.hpp"
#include "common/error.hpp"
#include "support/hub_cache_fixture.hpp"

namespace corvalite::testing {

class PassTest : public HubCacheTest {
protected:
    void SetUp() override {
        HubCacheTest::SetUp();
        // An empty list hides every Vulkan device, whatever the machine has.
        setenv("GGML_VK_VISIBLE_DEVICES", "", 1);
        // The tiny model is about 17 MiB; this size makes it a cache hit once downloaded.
        profile_.download_size_mb = 17;
    }

    /// Serves the tiny model under `name` (the profile's file name by default).
    void serve_tiny_model(std::string name = {}) {
        const std::filesystem::path to = served_ / (name.empty() ? profile_.filename : name);
        std::filesystem::copy_file(CORVALITE_TINY_MODEL, to, std::filesystem::copy_options::overwrite_existing);
    }

    /// What every pass of a test shares: the store, the canonical decode target and the GPU flag.
    inference::PassSetup setup(bool gpu_detected) const {
        return inference::PassSetup{store(), benchmark::kDecodeTarget, gpu_detected};
    }

    /// One pass with what it reports kept in `output_` and its standard output in `out_`.
    Result<benchmark::CanonicalRunResult> pass(bool context_sweep, bool gpu_detected) {
        output_ = RecordingOutput();
        inference::ModelFetchLog fetched;
        auto r = inference::run_canonical_pass(profile_, setup(gpu_detected), context_sweep, fetched, output_);
        out_ = output_.out_text();
        return r;
    }

    /// The pass loop over real passes, reporting as `pass` does; a probe is not expected.
    Result<benchmark::CanonicalRunResult> passes(const benchmark::PassLoopOptions& options, bool gpu_detected) {
        output_ = RecordingOutput();
        auto outcome = inference::run_canonical_passes(profile_, setup(gpu_detected), options, output_);
        out_ = output_.out_text();
        if (!outcome) return outcome.error();
        return std::get<benchmark::CompletedRun>(std::move(*outcome)).run;
    }
};

}  // namespace corvalite::testing
