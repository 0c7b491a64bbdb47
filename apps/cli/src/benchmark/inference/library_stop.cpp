#include "benchmark/inference/library_stop.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>

#include <ggml.h>

#include "console/safe_text.hpp"

namespace corvalite::inference {
namespace {

std::atomic<LibraryStopGuard*> g_guard{nullptr};
std::atomic_flag g_stopping = ATOMIC_FLAG_INIT;
std::mutex g_loading_mutex;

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

/// "/any/where/ggml.c:123: message" becomes "ggml.c:123: message".
std::string_view without_source_folders(std::string_view message) {
    const std::size_t end_of_place = message.find(": ");
    if (end_of_place == std::string_view::npos) return message;
    const std::size_t slash = message.substr(0, end_of_place).rfind('/');
    return slash == std::string_view::npos ? message : message.substr(slash + 1);
}

}  // namespace

std::string library_stop_reason(std::string_view library_message) {
    std::string_view detail = without_source_folders(library_message);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r' || detail.back() == ' ')) {
        detail.remove_suffix(1);
    }
    // The message may quote the model file (a tensor's name, say): it is outside input.
    return "llama.cpp stopped: " + console::console_safe_excerpt(detail);
}

LibraryStopGuard::LibraryStopGuard(LibraryStopHandler handler) : handler_(std::move(handler)) {
    g_guard.store(this);
    g_previous_abort = ggml_set_abort_callback(on_library_abort);
    g_previous_terminate = std::set_terminate(on_terminate);
}

LibraryStopGuard::~LibraryStopGuard() {
    std::set_terminate(g_previous_terminate);
    ggml_set_abort_callback(g_previous_abort);
    g_guard.store(nullptr);
}

void LibraryStopGuard::stop(std::string_view library_message) {
    // Several of the library's threads may stop at once: the first ends the process.
    if (g_stopping.test_and_set()) {
        for (;;) pause();
    }
    std::filesystem::path loading;
    {
        const std::lock_guard lock(g_loading_mutex);
        loading = loading_;
    }
    if (!loading.empty()) {
        std::error_code ignored;
        std::filesystem::remove(loading, ignored);
    }
    handler_(library_stop_reason(library_message));
    std::abort();  // the handler ends the process; this is never reached
}

ModelLoadScope::ModelLoadScope(const std::filesystem::path& model_path) {
    if (LibraryStopGuard* guard = g_guard.load()) {
        const std::lock_guard lock(g_loading_mutex);
        guard->loading_ = model_path;
    }
}

ModelLoadScope::~ModelLoadScope() {
    if (LibraryStopGuard* guard = g_guard.load()) {
        const std::lock_guard lock(g_loading_mutex);
        guard->loading_.clear();
    }
}

}  // namespace corvalite::inference
