// Folders the program must write into that cannot be written: a file stands where the
// folder (or the file) should be, which nobody, root included, can write through. Each
// run ends with the operating system's reason in the command's own words and its code,
// and leaves what was there as it was.

#include <functional>

#include <gtest/gtest.h>

#include "integration/workflow/workflow_fixture.hpp"
#include "support/fixture_host.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;

class UnwritableFolders : public WorkflowRun {
protected:
    /// The pass tool's stability probe with its artifact base at `artifact_base`.
    ProcessResult probe(const std::filesystem::path& artifact_base) {
        ProcessSpec spec;
        spec.argv = {CORVALITE_PASS_RUNNER, "--probe", "2", "--artifact-base", artifact_base.string()};
        spec.env = base_test_env();
        spec.env["CORVALITE_MODEL_HUB_URL"] = service_->base_url();
        spec.env["TMPDIR"] = tmp_.string();
        spec.env["GGML_VK_VISIBLE_DEVICES"] = "";
        return run_process(spec);
    }
};

TEST_F(UnwritableFolders, EndWithTheReasonAndTheirCode) {
    const std::string failed_run = "\n  [ERR] Canonical benchmark failed: ";
    const struct {
        const char* name;
        std::function<ProcessResult()> act;
        int exit_code;
        std::string message;  // a whole line of the output named below
        bool on_stderr;
        std::function<void()> left;  // what must still be there
    } cases[] = {
        {"model cache folder is a file",
         [this] {
             std::filesystem::remove_all(cache_dir());
             root_.write("tmp/models", "kept");
             return run({"run", "--fast", "--yes"});
         },
         4, failed_run + "Not a directory\n", false, [this] { EXPECT_EQ(read_file(cache_dir()), "kept"); }},
        {"temporary folder is a file",
         [this] {
             std::filesystem::remove_all(tmp_);
             root_.write("tmp", "kept");
             return run({"run", "--fast", "--yes"});
         },
         4, failed_run + "Not a directory\n", false,
         [this] {
             EXPECT_EQ(read_file(tmp_), "kept");
             std::filesystem::remove(tmp_);
             std::filesystem::create_directories(tmp_);
         }},
        {"model path is a folder",
         [this] {
             root_.write("tmp/models/" + kCanonicalFile + "/keep", "kept");
             return run({"run", "--fast", "--yes"});
         },
         4, failed_run + "Is a directory\n", false,
         [this] {
             EXPECT_EQ(read_file(cache_dir() / kCanonicalFile / "keep"), "kept");
             std::size_t entries = 0;
             for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(cache_dir())) ++entries;
             EXPECT_EQ(entries, 1u) << "a partial download was left beside the folder";
             std::filesystem::remove_all(cache_dir());
         }},
        {"report folder is a file",
         [this] {
             const auto folder = root_.write("reports", "kept");
             return run_on_host("no-gpu", {"report", "--output", (folder / "r").string()});
         },
         1, "[ERR] Failed to generate report: Not a directory\n", true,
         [this] { EXPECT_EQ(read_file(root_.path() / "reports"), "kept"); }},
        {"artifact folder is a file", [this] { return probe(root_.write("artifacts", "kept")); }, 4,
         "ERROR: Not a directory\n", true, [this] { EXPECT_EQ(read_file(root_.path() / "artifacts"), "kept"); }},
    };
    start_service(json::object());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult r = c.act();
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        const std::string& stream = c.on_stderr ? r.err : r.out;
        EXPECT_NE(stream.find(c.message), std::string::npos) << stream;
        c.left();
    }
}

}  // namespace
}  // namespace corvalite::testing
