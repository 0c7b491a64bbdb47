// `corvalite detect` and `corvalite report` as black boxes on the fixture hosts.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/expected_output.hpp"
#include "support/fake_nvml_env.hpp"
#include "support/fixture_host.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::testing {
namespace {

// The step line detect prints before its output; report prints kReportStep instead.
const std::string kDetectStep = "[STEP] Detecting hardware...\n";
const std::string kReportStep = "[STEP] Generating report...\n";

// The name of the effective user, as detection reports it, or "unknown" when the lookup fails.
std::string current_user() {
    passwd pw{}, *found = nullptr;
    char buf[4096];
    // getpwuid_r returns 0 with found left null when no entry exists, hence both checks.
    return getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) == 0 && found ? pw.pw_name : "unknown";
}

// Masks what the host root cannot pin: the detection time and the user running the program.
std::string masked(std::string text) {
    // Timestamps with an optional fraction and a numeric offset are replaced throughout; a "Z"
    // suffix would not match.
    text =
        std::regex_replace(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?[+-]\d\d:\d\d)"), "<timestamp>");
    const std::string user = current_user();
    // The user follows a different label in pretty, Markdown, HTML and JSON output. Only the first
    // occurrence after each label is masked.
    for (const std::string label : {"  User:                ", "- **User:** ", "<td>User</td><td>", "\"user\": \""}) {
        const std::size_t at = text.find(label + user);
        if (at != std::string::npos) text.replace(at + label.size(), user.size(), "<user>");
    }
    return text;
}

// Standard output after the banner and the step line.
std::string after_step(const ProcessResult& r, const std::string& step = kDetectStep) {
    const std::string prefix = kBanner + step;
    EXPECT_EQ(r.out.substr(0, prefix.size()), prefix);
    // Output shorter than the prefix gives an empty string instead of letting substr throw.
    return r.out.size() >= prefix.size() ? r.out.substr(prefix.size()) : std::string();
}

// A character device with the numbers of /dev/<name>, made in `dir` so that a save that
// replaced it could not take the machine's own. Without the right to make one (not root),
// the machine's own, which such a save could not replace either.
std::filesystem::path device_like(const TempDir& dir, const std::string& name) {
    const std::string system = "/dev/" + name;
    struct stat st {};
    // If /dev/<name> cannot be read, the system path is returned as it is.
    if (::stat(system.c_str(), &st) != 0) return system;
    const auto own = dir.path() / name;
    // mknod of a character device needs privilege; when it fails, the machine's own device is
    // used.
    return ::mknod(own.c_str(), S_IFCHR | 0666, st.st_rdev) == 0 ? own : std::filesystem::path(system);
}

void expect_device_kept(const std::filesystem::path& path, const std::string& name) {
    struct stat st {
    }, system{};
    // lstat, not stat, so a link left in place of the device fails S_ISCHR; an equal st_rdev means
    // the same device.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
    ASSERT_EQ(::stat(("/dev/" + name).c_str(), &system), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << path;
    EXPECT_EQ(st.st_rdev, system.st_rdev) << path;
}

// Whatever is waiting in a pipe whose read end `fd` is (opened without blocking).
std::string drain(int fd) {
    std::string data;
    char buf[4096];
    // Reads until end of file, which comes once every writer has closed, or until the first error
    // other than EINTR.
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;  // EAGAIN: nothing more is waiting
        }
        data.append(buf, static_cast<std::size_t>(n));
    }
    return data;
}

// Polls every 10 ms, at most 200 times (about 2 s), for a file that a process started in the
// background may create after the program exits.
bool wait_for_file(const std::filesystem::path& path) {
    for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(path);
}

TEST(DetectCommand, JsonIsTheWholeRecordAfterBannerAndStep) {
    const auto r = run_on_host("desktop-rtx4090", {"detect", "--format", "json"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string json = after_step(r);
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(json.back(), '\n');
    // The fixture has <locale> where the locale goes; this run is expected to report en_US.UTF-8.
    std::string expected = read_file(fixture("detect/desktop-rtx4090.json"));
    expected = std::regex_replace(expected, std::regex("<locale>"), "en_US.UTF-8");
    // The printed record has one more line feed than the fixture file.
    EXPECT_EQ(masked(json), expected + "\n");
    const auto parsed = nlohmann::json::parse(json);
    // Checked apart from the masking: any fraction has 3, 6 or 9 digits, and the offset is +00:00
    // in this run's environment.
    EXPECT_TRUE(std::regex_match(parsed["timestamp"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.(\d{3}|\d{6}|\d{9}))?\+00:00)")));
}

TEST(DetectCommand, TimestampCarriesTheLocalOffset) {
    // In POSIX TZ syntax, "XYZ5:30" is a zone 5 h 30 min west of UTC, so the timestamp must end in
    // -05:30.
    const auto r = run_on_host("no-gpu", {"detect", "--format", "json"}, {{"TZ", "XYZ5:30"}});
    ASSERT_EQ(r.exit_code, 0);
    const auto parsed = nlohmann::json::parse(after_step(r));
    const std::string ts = parsed["timestamp"];
    EXPECT_EQ(ts.substr(ts.size() - 6), "-05:30");
}

TEST(DetectCommand, NoGpuHostJsonAndLocaleFallback) {
    // std::nullopt removes LANG from the environment; with no locale to read, the record shows
    // "Unknown".
    const auto r = run_on_host("no-gpu", {"detect", "--format", "json"}, {{"LANG", std::nullopt}});
    ASSERT_EQ(r.exit_code, 0);
    std::string expected = read_file(fixture("detect/no-gpu.json"));
    expected = std::regex_replace(expected, std::regex("<locale>"), "Unknown");
    EXPECT_EQ(masked(after_step(r)), expected + "\n");
}

TEST(DetectCommand, YamlPrintsTheSameJsonAndDetailedChangesOnlyPretty) {
    const auto json = run_on_host("desktop-rtx4090", {"detect", "--format", "json"});
    // YAML with --detailed prints the same JSON as plain --format json, so neither the format nor
    // the flag changes it.
    const auto yaml = run_on_host("desktop-rtx4090", {"detect", "--format", "yaml", "--detailed"});
    EXPECT_EQ(masked(yaml.out), masked(json.out));
    const auto table = run_on_host("desktop-rtx4090", {"detect", "--format", "table"});
    const auto table_detailed = run_on_host("desktop-rtx4090", {"detect", "--format", "table", "--detailed"});
    // --detailed does not change the table either.
    EXPECT_EQ(table.out, table_detailed.out);
}

TEST(DetectCommand, TableViews) {
    const auto desktop = run_on_host("desktop-rtx4090", {"detect", "--format", "table"});
    ASSERT_EQ(desktop.exit_code, 0);
    EXPECT_EQ(after_step(desktop), read_file(fixture("detect/desktop-rtx4090.table.txt")) + "\n");

    const auto no_gpu = run_on_host("no-gpu", {"detect", "--format", "table"});
    // The divider under the header: 19 rules, a cross, then 38 rules, matching the two column
    // widths.
    const std::string rule = [] {
        std::string s;
        for (int i = 0; i < 19; ++i) s += "─";
        s += "┼";
        for (int i = 0; i < 38; ++i) s += "─";
        return s;
    }();
    EXPECT_EQ(after_step(no_gpu), "\nComponent          | Value\n" + rule +
                                      "\nCPU                | QEMU Virtual CPU version 2.5+\n"
                                      "Cores/Threads      | 2/2\n"
                                      "Frequency          | 2445 MHz\n"
                                      "Memory             | 3.8 GB\n\n");
}

// The RTX 4090's row under each answer NVIDIA's library can give; the Radeon always has
// its memory from sysfs.
TEST(DetectCommand, TheRtx4090FollowsNvidiasLibrary) {
    // 17179869184 bytes is 16 x 2^30, shown as 16.0 GB. 25769803776 is 24 x 2^30, but it is
    // reported at bus 0000:02:00.0, while this host's 4090 is at 0000:01:00.0, so the figure is
    // not used and the row shows 0.0 GB.
    const struct {
        const char* label;
        std::map<std::string, std::optional<std::string>> env;
        const char* row;
    } cases[] = {
        {"the driver's answer", {}, "NVIDIA GeForce RTX 4090 [24.0 GB VRAM]"},
        {"the driver's own name and figure",
         fake_nvml_env("0000:01:00.0|NVIDIA GeForce RTX 4090 Laptop GPU|17179869184"),
         "NVIDIA GeForce RTX 4090 Laptop GPU [16.0 GB VRAM]"},
        {"a driver that knows another address", fake_nvml_env("0000:02:00.0|NVIDIA GeForce RTX 4090|25769803776"),
         "NVIDIA GeForce RTX 4090 [0.0 GB VRAM]"},
        {"a driver that is not loaded", fake_nvml_env(std::nullopt), "NVIDIA GeForce RTX 4090 [0.0 GB VRAM]"},
    };
    for (const auto& c : cases) {
        const auto r = run_on_host("desktop-rtx4090", {"detect", "--format", "table"}, c.env);
        ASSERT_EQ(r.exit_code, 0) << c.label;
        const std::string rows = std::string("GPU 0              | ") + c.row +
                                 "\nGPU 1              | AMD Radeon RX 6950 XT [16.0 GB VRAM]\n\n";
        // std::min keeps substr in range when the output is shorter than the expected rows.
        EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), rows.size())), rows) << c.label;
    }
}

TEST(DetectCommand, WithoutNvidiasLibraryTheRtx4090HasNoMemoryFigure) {
    if (system_nvml_present()) GTEST_SKIP() << "this machine has NVIDIA's library";
    const auto r = run_on_host("desktop-rtx4090", {"detect", "--format", "json"}, no_nvml_env());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto j = nlohmann::json::parse(after_step(r));
    EXPECT_EQ(j["gpus"][0]["name"], "NVIDIA GeForce RTX 4090");  // from pci.ids
    EXPECT_EQ(j["gpus"][0]["vram_gb"], 0.0);
    EXPECT_EQ(j["gpus"][1]["vram_gb"], 15.984375);  // mem_info_vram_total
    EXPECT_EQ(j["confidence"]["gpu_confidence"], "High");
    EXPECT_EQ(j["confidence"]["notes"], nlohmann::json::array());
}

TEST(DetectCommand, NvidiasLibraryIsAskedOnlyAboutNvidiaAdapters) {
    TempDir dir;
    const auto calls = dir.path() / "calls.txt";
    // The library is given a file to record each call it receives in, one per line.
    const auto env = fake_nvml_env(kDesktopNvmlDevices, calls);
    ASSERT_EQ(run_on_host("desktop-rtx4090", {"detect"}, env).exit_code, 0);
    // One handle lookup by the 4090's bus address, then its name and memory, then shutdown: the
    // Radeon is never asked about.
    EXPECT_EQ(read_file(calls),
              "load\nnvmlInit_v2\nnvmlDeviceGetHandleByPciBusId_v2 0000:01:00.0\nnvmlDeviceGetName\n"
              "nvmlDeviceGetMemoryInfo\nnvmlShutdown\n");

    // A host whose only adapter is a Radeon never loads it.
    std::filesystem::remove(calls);
    ASSERT_EQ(run_on_host("hostile-names", {"detect"}, env).exit_code, 0);
    EXPECT_FALSE(std::filesystem::exists(calls));
}

TEST(DetectCommand, PrettyWithAndWithoutDetails) {
    const auto detailed = run_on_host("desktop-rtx4090", {"detect", "--detailed"});
    ASSERT_EQ(detailed.exit_code, 0);
    EXPECT_EQ(masked(after_step(detailed)), read_file(fixture("detect/desktop-rtx4090.detailed.txt")) + "\n");

    const auto plain = run_on_host("desktop-rtx4090", {"detect"});
    const std::string text = after_step(plain);
    // These fields are printed only in the detailed view; the plain view still shows the CUDA core
    // count and architecture.
    for (const char* hidden : {"Cache:", "Features:", "Virtualization:", "Perf Score:", "Type:                DDR4",
                               "Speed:", "Channels:", "Compute:", "TDP:", "Performance:"})
        EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;
    EXPECT_NE(text.find("  CUDA Cores:          16384\n"), std::string::npos);
    EXPECT_NE(text.find("  Architecture:        Ada Lovelace\n"), std::string::npos);

    const auto no_gpu = run_on_host("no-gpu", {"detect"});
    EXPECT_EQ(masked(after_step(no_gpu)), read_file(fixture("detect/no-gpu.pretty.txt")) + "\n");
}

TEST(DetectCommand, ColourFollowsTheDecisionOnBothOutputAndSavedFile) {
    TempDir dir;
    // Standard output is a pipe here, so colour is off by default and the saved file has none
    // either.
    const auto plain = run_on_host("no-gpu", {"detect", "--format", "table", "--output", "t.txt"}, {}, dir.path());
    EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(read_file(dir.path() / "t.txt").rfind("\nComponent          | Value\n─", 0), 0u);

    const auto forced = run_on_host("no-gpu", {"detect", "--format", "table", "--output", "t.txt"},
                                    {{"CLICOLOR_FORCE", "1"}}, dir.path());
    ASSERT_EQ(forced.exit_code, 0);
    // With colour forced, the saved table begins with the same escape codes as the printed one.
    EXPECT_EQ(read_file(dir.path() / "t.txt").rfind("\x1b[1m\nComponent          | Value\n\x1b[0m─", 0), 0u);
    EXPECT_NE(forced.out.find("\x1b[32m[OK]\x1b[0m \x1b[32mSaved to t.txt\x1b[0m"), std::string::npos);
}

TEST(DetectCommand, OutputSavesExactlyThePrintedText) {
    TempDir dir;
    const auto path = dir.path() / "record.json";
    const auto r = run_on_host("desktop-rtx4090", {"detect", "--format", "json", "--output", path.string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string saved = read_file(path);
    const std::string printed = after_step(r);
    // Printing adds a line feed after the record and a blank line before the confirmation; the
    // file holds the record alone.
    EXPECT_EQ(printed, saved + "\n\n[OK] Saved to " + path.string() + "\n");
    EXPECT_EQ(saved.back(), '}');
}

TEST(DetectCommand, AnOutputThatCannotBeWrittenFailsAndKeepsWhatWasThere) {
    TempDir dir;
    // The parent folder does not exist, so the save must fail after the record is printed.
    const auto r = run_on_host("no-gpu", {"detect", "--output", (dir.path() / "missing" / "x.txt").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("SYSTEM"), std::string::npos);  // the record is printed first
    EXPECT_EQ(r.out.find("Saved to"), std::string::npos);
    EXPECT_EQ(r.err, "[ERR] Failed to save: No such file or directory\n");

    // A folder at the path: the write fails and the folder and its content stay.
    dir.write("taken/keep.txt", "kept");
    const auto taken = run_on_host("no-gpu", {"detect", "--output", (dir.path() / "taken").string()});
    EXPECT_EQ(taken.exit_code, 1);
    EXPECT_EQ(read_file(dir.path() / "taken" / "keep.txt"), "kept");
    std::size_t entries = 0;
    // Only "taken" should remain in dir.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);  // no temporary file left behind
}

// Every kind of target a user may name: only regular files are replaced (through a
// temporary file); links lead to their file; devices and pipes are written into.
TEST(DetectCommand, SavingReplacesOnlyRegularFilesAndWritesIntoAnythingElse) {
    const auto shown = run_on_host("no-gpu", {"detect", "--format", "table"});
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    std::string text = after_step(shown);
    // The removed character is the final line feed of the table.
    text.pop_back();  // a save holds the text without the line feed that printing adds

    // The pipe's reader: its end is held open (without blocking) while the program writes,
    // and what waits in the pipe is read afterwards; the text fits in a pipe's buffer.
    int pipe_reader = -1;
    const struct {
        const char* target;
        std::function<std::filesystem::path(const TempDir&)> prepare;
        int exit_code;
        std::string err;
        std::function<void(const TempDir&, const std::filesystem::path&)> left;
    } cases[] = {
        {"a new file", [](const TempDir& d) { return d.path() / "out.txt"; }, 0, "",
         [&](const TempDir&, const std::filesystem::path& p) { EXPECT_EQ(read_file(p), text); }},
        {"an existing regular file", [](const TempDir& d) { return d.write("out.txt", std::string(4096, 'o')); }, 0, "",
         [&](const TempDir&, const std::filesystem::path& p) { EXPECT_EQ(read_file(p), text); }},
        {"a symbolic link to a file",
         [](const TempDir& d) {
             d.write("target.txt", "old");
             std::filesystem::create_symlink("target.txt", d.path() / "link");
             return d.path() / "link";
         },
         0, "",
         [&](const TempDir& d, const std::filesystem::path& p) {
             std::error_code not_a_link;
             // With an error_code, a path that is not a link gives an empty result instead of
             // throwing, so the check fails rather than aborting the test.
             EXPECT_EQ(std::filesystem::read_symlink(p, not_a_link), "target.txt");
             EXPECT_EQ(read_file(d.path() / "target.txt"), text);
         }},
        {"a named pipe with a reader",
         [&](const TempDir& d) {
             const auto p = d.path() / "pipe";
             EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
             // O_NONBLOCK lets this open return without a writer. Since a reader is then held
             // open, the program's open for writing does not wait.
             pipe_reader = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             return p;
         },
         0, "",
         [&](const TempDir&, const std::filesystem::path& p) {
             EXPECT_TRUE(std::filesystem::is_fifo(p));
             EXPECT_EQ(drain(pipe_reader), text);
             ::close(pipe_reader);
         }},
        {"the null device", [](const TempDir& d) { return device_like(d, "null"); }, 0, "",
         [](const TempDir&, const std::filesystem::path& p) { expect_device_kept(p, "null"); }},
        {"a device that is full", [](const TempDir& d) { return device_like(d, "full"); }, 1,
         "[ERR] Failed to save: No space left on device\n",
         [](const TempDir&, const std::filesystem::path& p) { expect_device_kept(p, "full"); }},
        // Below a regular file: nobody, root included, can create a file there.
        {"a folder that cannot be written", [](const TempDir& d) { return d.write("plain", "kept") / "out.txt"; }, 1,
         "[ERR] Failed to save: Not a directory\n",
         [](const TempDir& d, const std::filesystem::path&) { EXPECT_EQ(read_file(d.path() / "plain"), "kept"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        TempDir dir;
        const auto path = c.prepare(dir);
        const auto r = run_on_host("no-gpu", {"detect", "--format", "table", "--output", path.string()});
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.err, c.err);
        // "Saved to" must appear exactly when the case expects success.
        EXPECT_EQ(r.out.find("Saved to") != std::string::npos, c.exit_code == 0);
        c.left(dir, path);
        // A save that left a dot-named file in the directory fails here.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            EXPECT_NE(e.path().filename().string().front(), '.') << "left behind: " << e.path();
    }
}

// A host file larger than any real one counts as missing: the same fallbacks apply, and
// nothing of it is read into memory.
TEST(DetectCommand, AnOversizedHostFileCountsAsMissing) {
    const struct {
        const char* file;
        std::string seen;  // what shows that the fallback applied
    } cases[] = {
        {"proc/cpuinfo", "Error detecting hardware: No CPUs detected\n"},
        {"proc/meminfo", "\"total_gb\": 0.0"},
        {"etc/os-release", "\"os_version\": \"Unknown\""},
    };
    // The locale and time zone are fixed so that the two runs differ only in the file under test.
    const auto run = [](const TempDir& root) {
        return run_corvalite({"detect", "--format", "json"},
                             {{"CORVALITE_HOST_ROOT", root.path().string()}, {"LANG", "en_US.UTF-8"}, {"TZ", "UTC0"}});
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir oversized, missing;
        using std::filesystem::copy_options;
        // copy_symlinks copies links as links instead of following them, so both roots hold the
        // same tree.
        for (const TempDir* root : {&oversized, &missing})
            std::filesystem::copy(fixture("hosts/no-gpu"), root->path(),
                                  copy_options::recursive | copy_options::copy_symlinks);
        // The real file over and over, past the 16 MiB that any real one stays far below.
        const std::string real = read_file(oversized.path() / c.file);
        std::string big;
        while (big.size() <= (std::size_t{16} << 20)) big += real;
        oversized.write(c.file, big);
        std::filesystem::remove(missing.path() / c.file);

        const auto with_big = run(oversized);
        const auto without = run(missing);
        EXPECT_EQ(with_big.exit_code, without.exit_code);
        EXPECT_EQ(with_big.err, without.err);
        EXPECT_EQ(masked(with_big.out), masked(without.out));
        // The cpuinfo case fails on standard error while the others show in the JSON, so both
        // streams are searched.
        EXPECT_NE((with_big.out + with_big.err).find(c.seen), std::string::npos);
    }
}

TEST(DetectCommand, AnEmptyProcessorListIsADetectionFailure) {
    TempDir root;
    // The file exists but lists no processor, which is reported the same as no processors at all.
    root.write("proc/cpuinfo", "");
    for (const char* command : {"detect", "report"}) {
        // The working folder is the host root too, so a report file written despite the failure
        // would appear there.
        ProcessResult r =
            run_corvalite({command}, {{"CORVALITE_HOST_ROOT", root.path().string()}}, {}, root.path().string());
        EXPECT_EQ(r.exit_code, 1) << command;
        EXPECT_EQ(r.err, "Error detecting hardware: No CPUs detected\n") << command;
        EXPECT_FALSE(std::filesystem::exists(root.path() / "corvalite-report.html"));
    }
}

TEST(DetectCommand, UnreadableSourcesGiveFallbacks) {
    TempDir root;
    // One processor line and nothing else, so every other source is missing and falls back.
    root.write("proc/cpuinfo", "processor : 0\n");
    const auto r = run_corvalite({"detect", "--format", "json"},
                                 {{"CORVALITE_HOST_ROOT", root.path().string()}, {"LANG", std::nullopt}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto j = nlohmann::json::parse(after_step(r));
    EXPECT_EQ(j["system"]["hostname"], "Unknown");
    EXPECT_EQ(j["system"]["os_name"], "Unknown Linux");
    EXPECT_EQ(j["system"]["os_version"], "Unknown");
    EXPECT_EQ(j["system"]["kernel_version"], "Unknown");
    EXPECT_EQ(j["system"]["locale"], "Unknown");
    EXPECT_EQ(j["system"]["uptime_seconds"], 0);
    EXPECT_EQ(j["cpu"]["brand"], "");
    // The one processor line counts as one core, and with no brand line the brand stays empty.
    EXPECT_EQ(j["cpu"]["physical_cores"], 1);
    EXPECT_EQ(j["memory"]["total_gb"], 0.0);
    EXPECT_EQ(j["gpus"].size(), 0u);
    EXPECT_EQ(j["storage"].size(), 0u);
    EXPECT_EQ(j["confidence"]["overall"], "Low");
}

TEST(ReportCommand, WritesEachFormatUnderItsName) {
    TempDir dir;
    const std::string cwd = dir.path().string();
    // The footer shows the results site of the default service address.
    const auto html =
        run_on_host("desktop-rtx4090", {"report"}, {{"CORVALITE_BACKUP_API_BASE_URL", std::nullopt}}, cwd);
    ASSERT_EQ(html.exit_code, 0) << html.err;
    EXPECT_EQ(after_step(html, kReportStep), "\n[OK] Report saved to: corvalite-report.html\n");
    EXPECT_EQ(masked(read_file(dir.path() / "corvalite-report.html")),
              read_file(fixture("detect/desktop-rtx4090.html")));

    // pdf writes an HTML file, named by appending .html to the given name.
    const auto pdf = run_on_host("desktop-rtx4090", {"report", "--format", "pdf", "--output", "p"}, {}, cwd);
    ASSERT_EQ(pdf.exit_code, 0);
    EXPECT_EQ(read_file(dir.path() / "p.html").substr(0, 15), "<!DOCTYPE html>");

    const auto md = run_on_host("desktop-rtx4090", {"report", "--format", "markdown", "--output", "out.md"}, {}, cwd);
    ASSERT_EQ(md.exit_code, 0);
    // The .md extension is appended even to a name that already ends in .md.
    EXPECT_EQ(masked(read_file(dir.path() / "out.md.md")), read_file(fixture("detect/desktop-rtx4090.md")));

    const auto json = run_on_host("no-gpu", {"report", "--format", "json", "--output", "r"}, {}, cwd);
    ASSERT_EQ(json.exit_code, 0);
    std::string expected = read_file(fixture("detect/no-gpu.json"));
    // The JSON report equals the detect record of the same host, without the line feed that
    // printing adds.
    EXPECT_EQ(masked(read_file(dir.path() / "r.json")),
              std::regex_replace(expected, std::regex("<locale>"), "en_US.UTF-8"));
}

TEST(ReportCommand, AFileThatCannotBeWrittenEndsWithCodeOne) {
    TempDir dir;
    const auto r = run_on_host("no-gpu", {"report", "--output", (dir.path() / "no" / "such").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "[ERR] Failed to generate report: No such file or directory\n");
    EXPECT_EQ(r.out.find("Report saved"), std::string::npos);
}

TEST(ReportCommand, HostileNamesAreEscapedOrReplaced) {
    TempDir dir;
    const std::string cwd = dir.path().string();
    ASSERT_EQ(run_on_host("hostile-names", {"report"}, {}, cwd).exit_code, 0);
    const std::string html = read_file(dir.path() / "corvalite-report.html");
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("<i>"), std::string::npos);
    // Markup characters and both quote kinds become entities in HTML. The escape byte in the CPU
    // name becomes U+FFFD (EF BF BD in UTF-8), so "[31m" remains as text but can colour nothing.
    EXPECT_NE(html.find("<h3>Evil &lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;CPU&quot; &#39;x&#39; "
                        "\xEF\xBF\xBD[31mred\xEF\xBF\xBD</h3>"),
              std::string::npos);
    EXPECT_NE(html.find("<h3>🎯 AMD &lt;img src=x onerror=alert(1)&gt; &amp; &#39;Co&#39; &quot;GPU&quot;</h3>"),
              std::string::npos);
    // The & in the hostname's "&amp;" is escaped again, giving "&amp;amp;", so the page shows the
    // name as the host has it.
    EXPECT_NE(html.find("<td>Hostname</td><td>host&lt;b&gt;&amp;amp;</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>Vendor</td><td>Genuine&lt;i&gt;</td>"), std::string::npos);

    ASSERT_EQ(run_on_host("hostile-names", {"report", "--format", "markdown"}, {}, cwd).exit_code, 0);
    const std::string md = read_file(dir.path() / "corvalite-report.md");
    EXPECT_EQ(md.find("<script>"), std::string::npos);
    // Markdown escapes <, > and &, but keeps quotes as they are.
    EXPECT_NE(md.find("### GPU 0: (Primary) AMD &lt;img src=x onerror=alert(1)&gt; &amp; 'Co' \"GPU\"\n"),
              std::string::npos);

    // CLICOLOR=0 turns colour off, so any escape byte found here would have come from a name.
    const auto pretty = run_on_host("hostile-names", {"detect"}, {{"CLICOLOR", "0"}});
    EXPECT_EQ(pretty.out.find('\x1b'), std::string::npos);  // no terminal escape from a name
    const auto json = run_on_host("hostile-names", {"detect", "--format", "json"});
    const auto j = nlohmann::json::parse(after_step(json));
    // In JSON the control byte also becomes U+FFFD, while "<x>" stays as it is, since JSON needs
    // no markup escaping.
    EXPECT_EQ(j["storage"][0]["model"], "Disk \xEF\xBF\xBD|ssd <x>");
    EXPECT_EQ(j["storage"][0]["storage_type"], "Ssd");
    EXPECT_EQ(j["storage"][0]["interface"], "SCSI");
}

class ReportOpen : public ::testing::Test {
protected:
    // A stand-in xdg-open that records its arguments, one per line, after their count.
    void SetUp() override {
        // The script writes to a .part file and then renames it, so the result appears whole and
        // wait_for_file never reads a half-written file.
        const auto stub =
            bin_.write("xdg-open", "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" +
                                       (bin_.path() / "opened.txt").string() + ".part\"\nmv \"" +
                                       (bin_.path() / "opened.txt").string() + ".part\" \"" +
                                       (bin_.path() / "opened.txt").string() + "\"\n");
        ::chmod(stub.c_str(), 0755);
    }
    ProcessResult report(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"report"};
        all.insert(all.end(), args.begin(), args.end());
        // bin_ comes first in PATH so that this xdg-open is found; the run's working folder is
        // work_.
        return run_on_host("no-gpu", all, {{"PATH", bin_.path().string() + ":/usr/bin:/bin"}}, work_.path().string());
    }
    std::filesystem::path opened() const { return bin_.path() / "opened.txt"; }

    TempDir bin_;
    TempDir work_;
};

TEST_F(ReportOpen, HandsTheFileNameOverAsOneArgument) {
    const auto r = report({"--open", "--output", "my report; touch pwned $(id)"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_TRUE(wait_for_file(opened()));
    // The count 1 shows the name arrived as a single argument. The shell characters in it were not
    // run, so no "pwned" file exists.
    EXPECT_EQ(read_file(opened()), "1\nmy report; touch pwned $(id).html\n");
    EXPECT_FALSE(std::filesystem::exists(work_.path() / "pwned"));
    EXPECT_TRUE(std::filesystem::exists(work_.path() / "my report; touch pwned $(id).html"));
}

TEST_F(ReportOpen, ANameLikeAnOptionIsPassedAsAPath) {
    ASSERT_EQ(report({"--open", "--output=-x"}).exit_code, 0);
    ASSERT_TRUE(wait_for_file(opened()));
    // The leading "./" keeps the opener from reading "-x.html" as an option.
    EXPECT_EQ(read_file(opened()), "1\n./-x.html\n");
}

TEST_F(ReportOpen, TheOpenerFindsSigpipeAtItsDefault) {
    // The program ignores SIGPIPE for itself; what it starts must not inherit that.
    const auto stub =
        bin_.write("xdg-open", "#!/bin/sh\ngrep SigIgn /proc/$$/status > \"" + opened().string() + ".part\"\nmv \"" +
                                   opened().string() + ".part\" \"" + opened().string() + "\"\n");
    ::chmod(stub.c_str(), 0755);
    ASSERT_EQ(report({"--open"}).exit_code, 0);
    ASSERT_TRUE(wait_for_file(opened()));
    const std::string ignored = read_file(opened());
    ASSERT_EQ(ignored.rfind("SigIgn:\t", 0), 0u) << ignored;
    // SigIgn is the hex mask of ignored signals; bit SIGPIPE - 1 stands for SIGPIPE and must be
    // clear.
    const unsigned long long mask = std::stoull(ignored.substr(8), nullptr, 16);
    EXPECT_EQ(mask & (1ULL << (SIGPIPE - 1)), 0u) << ignored;
}

TEST_F(ReportOpen, WithoutOpenNothingIsStartedAndAMissingOpenerIsIgnored) {
    ASSERT_EQ(report({}).exit_code, 0);
    // Gives a wrongly started opener 300 ms to leave its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(opened()));

    const auto r =
        run_on_host("no-gpu", {"report", "--open"}, {{"PATH", work_.path().string()}}, work_.path().string());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace corvalite::testing
