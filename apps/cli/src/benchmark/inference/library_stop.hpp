#pragma once
// When the inference library gives up. ggml and llama.cpp check many conditions with
// assertions that abort the process, after printing a backtrace (through gdb when it is
// installed); an exception that nothing catches in one of their threads does the same,
// and a fault in their code (a null call, a bad address) ends the process with a signal.
// While a guard lives, such a stop goes to the program instead: it says why in one line
// and ends the run as a failed benchmark. A model file on trial (being loaded, or loaded
// and not yet run) when the library stopped is removed first, so that the next run
// fetches it again instead of stopping the same way.

#include <array>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace corvalite::inference {

/// Told the reason of a stop, ready for one console line; it must end the process.
using LibraryStopHandler = std::function<void(std::string_view reason)>;

/// How the process ends after a fault signal. A signal handler may only write prepared
/// bytes and end, so the guard writes every line out when it starts.
struct FaultEnding {
    /// The one line for standard output, for the reason of the fault.
    std::function<std::string(std::string_view reason)> line;
    int status = 1;  ///< the exit status once that line is written
    /// The line for standard error when standard output cannot take that one, for the
    /// system's text of the error (a reader that went away is no such failure).
    std::function<std::string(std::string_view error)> write_failure_line;
    int write_failure_status = 1;  ///< the exit status after that line
};

/// The reason of a stop: "llama.cpp stopped: {detail}", where the detail is the library's
/// message with its source path cut to the file name and made safe for the console.
std::string library_stop_reason(std::string_view library_message);

/// The fault signals a guard turns into a failed run; the line names each:
/// "llama.cpp crashed: signal {number} ({name})".
inline constexpr std::array<int, 4> kLibraryFaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

/// Routes the library's stops and faults to the program for as long as it lives; one at
/// a time, and the handlers it replaced come back when it ends.
class LibraryStopGuard {
public:
    LibraryStopGuard(LibraryStopHandler handler, const FaultEnding& fault);
    ~LibraryStopGuard();
    LibraryStopGuard(const LibraryStopGuard&) = delete;
    LibraryStopGuard& operator=(const LibraryStopGuard&) = delete;

    /// Called on a stop: removes the file on trial, if any, then hands the reason to the
    /// handler. Never returns.
    [[noreturn]] void stop(std::string_view library_message);

    /// Called in the handler of a fault signal: removes the file on trial, if any, writes
    /// the prepared line and ends the process. Async-signal-safe.
    [[noreturn]] void fault(int signal_number) const;

private:
    friend class ModelTrial;
    struct PreparedFault;
    /// Lets the first stop or fault go on and holds any later one; removes the file on
    /// trial. Async-signal-safe.
    void begin_the_end() const;
    struct SavedSignals;

    LibraryStopHandler handler_;
    std::unique_ptr<const PreparedFault> prepared_;
    std::unique_ptr<SavedSignals> saved_;
    std::string on_trial_;                             ///< the model file on trial
    std::atomic<const char*> on_trial_path_{nullptr};  ///< on_trial_ while a trial lasts; read by a signal handler
};

/// Puts a model file on trial: from the start of its load until it has shown that it runs
/// (passed()) or the trial ends, a stop of the library removes it. A file the library
/// stops on before it has run once is broken, and would stop every later run the same
/// way. One trial at a time; does nothing without a live guard.
class ModelTrial {
public:
    /// No file on trial: a stop leaves every file alone.
    ModelTrial() = default;
    explicit ModelTrial(const std::filesystem::path& model_path);
    ModelTrial(ModelTrial&& other) noexcept;
    ModelTrial& operator=(ModelTrial&& other) noexcept;
    ModelTrial(const ModelTrial&) = delete;
    ModelTrial& operator=(const ModelTrial&) = delete;
    ~ModelTrial();

    /// The model has run: a later stop leaves the file alone.
    void passed();

private:
    bool open_ = false;
};

}  // namespace corvalite::inference
