#include "benchmark/inference/library_stop.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <ggml.h>

#include "console/safe_text.hpp"

namespace corvalite::inference {
namespace {

std::atomic<LibraryStopGuard*> g_guard{nullptr};
// Taken by the first stop or fault; whoever comes later waits for the process to end.
std::atomic_flag g_stopping = ATOMIC_FLAG_INIT;

ggml_abort_callback_t g_previous_abort = nullptr;
std::terminate_handler g_previous_terminate = nullptr;

// ggml calls this with its message instead of printing it and a backtrace; it aborts
// when this returns, which happens only without a guard.
void on_library_abort(const char* message) {
    if (LibraryStopGuard* guard = g_guard.load()) guard->stop(message ? message : "");
}

[[noreturn]] void on_terminate() {
    std::string what = "an exception that nothing caught";
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& caught) {
            what = std::string("uncaught exception: ") + caught.what();
        } catch (...) {}
    }
    if (LibraryStopGuard* guard = g_guard.load()) guard->stop(what);
    std::abort();
}

void on_fault_signal(int signal_number) {
    if (const LibraryStopGuard* guard = g_guard.load()) guard->fault(signal_number);
    // The guard has just ended: the signal takes its default course.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

/// "/any/where/ggml.c:123: message" becomes "ggml.c:123: message".
std::string_view without_source_folders(std::string_view message) {
    const std::size_t end_of_place = message.find(": ");
    if (end_of_place == std::string_view::npos) return message;
    const std::size_t slash = message.substr(0, end_of_place).rfind('/');
    return slash == std::string_view::npos ? message : message.substr(slash + 1);
}

// The names of kLibraryFaultSignals, in its order.
constexpr std::array<std::string_view, kLibraryFaultSignals.size()> kFaultSignalNames = {
    "segmentation fault", "bus error", "floating-point exception", "illegal instruction"};

/// The place of a handled signal in kLibraryFaultSignals (only those reach the handler).
std::size_t fault_signal_index(int signal_number) {
    const auto* at = std::find(kLibraryFaultSignals.begin(), kLibraryFaultSignals.end() - 1, signal_number);
    return static_cast<std::size_t>(at - kLibraryFaultSignals.begin());
}

/// "llama.cpp crashed: signal {number} ({name})" for the signal at `index`.
std::string library_fault_reason(std::size_t index) {
    return fmt::format("llama.cpp crashed: signal {} ({})", kLibraryFaultSignals[index], kFaultSignalNames[index]);
}

/// Writes all of `text`; 0, or the errno of the write that failed. Async-signal-safe.
int write_all(int fd, const std::string& text) {
    const char* at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Enough for a handler that writes and ends, whatever the system's minimum.
std::size_t alternate_stack_size() {
    const long minimum = sysconf(_SC_SIGSTKSZ);
    return std::max<std::size_t>(minimum > 0 ? static_cast<std::size_t>(minimum) : 0, 64 * 1024);
}

}  // namespace

/// Every byte a fault handler writes, rendered before any fault.
struct LibraryStopGuard::PreparedFault {
    std::array<std::string, kLibraryFaultSignals.size()> lines;  ///< in the order of kLibraryFaultSignals
    std::vector<std::string> write_failures;                     ///< by errno
    int status = 1;
    int write_failure_status = 1;

    const std::string& write_failure(int error) const {
        return write_failures[error >= 0 && static_cast<std::size_t>(error) < write_failures.size() ? error : EIO];
    }
};

/// The signal dispositions and the alternate stack a guard replaced.
struct LibraryStopGuard::SavedSignals {
    std::array<struct sigaction, kLibraryFaultSignals.size()> previous{};
    // A fault from a stack overflow leaves no stack to handle it on: the guarding thread
    // handles its faults on a stack of their own.
    std::vector<char> stack;
    stack_t previous_stack{};
    bool stack_installed = false;
};

std::string library_stop_reason(std::string_view library_message) {
    std::string_view detail = without_source_folders(library_message);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r' || detail.back() == ' ')) {
        detail.remove_suffix(1);
    }
    // The message may quote the model file (a tensor's name, say): it is outside input.
    return "llama.cpp stopped: " + console::console_safe_excerpt(detail);
}

LibraryStopGuard::LibraryStopGuard(LibraryStopHandler handler, const FaultEnding& fault)
    : handler_(std::move(handler)), saved_(std::make_unique<SavedSignals>()) {
    auto prepared = std::make_unique<PreparedFault>();
    for (std::size_t i = 0; i < kLibraryFaultSignals.size(); ++i) {
        prepared->lines[i] = fault.line(library_fault_reason(i));
    }
    // Every number the system gives an error: strerror is no call for a signal handler.
    for (int error = 0; error < 256; ++error)
        prepared->write_failures.push_back(fault.write_failure_line(std::strerror(error)));
    prepared->status = fault.status;
    prepared->write_failure_status = fault.write_failure_status;
    prepared_ = std::move(prepared);

    g_guard.store(this);
    g_previous_abort = ggml_set_abort_callback(on_library_abort);
    g_previous_terminate = std::set_terminate(on_terminate);

    saved_->stack.resize(alternate_stack_size());
    stack_t stack{};
    stack.ss_sp = saved_->stack.data();
    stack.ss_size = saved_->stack.size();
    saved_->stack_installed = sigaltstack(&stack, &saved_->previous_stack) == 0;
    struct sigaction action {};
    action.sa_handler = on_fault_signal;
    action.sa_flags = SA_ONSTACK;
    sigfillset(&action.sa_mask);
    // The line's write to a reader that has gone ends the process as any other write does.
    sigdelset(&action.sa_mask, SIGPIPE);
    for (std::size_t i = 0; i < kLibraryFaultSignals.size(); ++i) {
        sigaction(kLibraryFaultSignals[i], &action, &saved_->previous[i]);
    }
}

LibraryStopGuard::~LibraryStopGuard() {
    for (std::size_t i = 0; i < kLibraryFaultSignals.size(); ++i) {
        sigaction(kLibraryFaultSignals[i], &saved_->previous[i], nullptr);
    }
    if (saved_->stack_installed) sigaltstack(&saved_->previous_stack, nullptr);
    std::set_terminate(g_previous_terminate);
    ggml_set_abort_callback(g_previous_abort);
    g_guard.store(nullptr);
}

void LibraryStopGuard::begin_the_end() const {
    // Several of the library's threads may stop or fault at once: the first ends the process.
    if (g_stopping.test_and_set()) {
        for (;;) pause();
    }
    if (const char* on_trial = on_trial_path_.load()) ::unlink(on_trial);
}

void LibraryStopGuard::stop(std::string_view library_message) {
    begin_the_end();
    handler_(library_stop_reason(library_message));
    std::abort();  // the handler ends the process; this is never reached
}

void LibraryStopGuard::fault(int signal_number) const {
    begin_the_end();
    const int error = write_all(STDOUT_FILENO, prepared_->lines[fault_signal_index(signal_number)]);
    // As at any other end: a reader that went away is no failure (where SIGPIPE has not
    // ended the process already), another error is said.
    if (error != 0 && error != EPIPE) {
        (void)write_all(STDERR_FILENO, prepared_->write_failure(error));
        _exit(prepared_->write_failure_status);
    }
    _exit(prepared_->status);
}

ModelTrial::ModelTrial(const std::filesystem::path& model_path) {
    if (LibraryStopGuard* guard = g_guard.load()) {
        guard->on_trial_ = model_path.string();
        guard->on_trial_path_.store(guard->on_trial_.c_str());
        open_ = true;
    }
}

ModelTrial::ModelTrial(ModelTrial&& other) noexcept : open_(std::exchange(other.open_, false)) {}

ModelTrial& ModelTrial::operator=(ModelTrial&& other) noexcept {
    if (this != &other) {
        passed();
        open_ = std::exchange(other.open_, false);
    }
    return *this;
}

ModelTrial::~ModelTrial() { passed(); }

void ModelTrial::passed() {
    if (!std::exchange(open_, false)) return;
    if (LibraryStopGuard* guard = g_guard.load()) guard->on_trial_path_.store(nullptr);
}

}  // namespace corvalite::inference
