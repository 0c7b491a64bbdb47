#pragma once
// When the inference library gives up. ggml and llama.cpp check many conditions with
// assertions that abort the process, after printing a backtrace (through gdb when it is
// installed); an exception that nothing catches in one of their threads does the same.
// While a guard lives, such a stop goes to the program instead: it says why in one line
// and ends the run as a failed benchmark. A model file being loaded when the library
// stopped is removed first, so that the next run fetches it again instead of stopping
// the same way.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace corvalite::inference {

/// Told the reason of a stop, ready for one console line; it must end the process.
using LibraryStopHandler = std::function<void(std::string_view reason)>;

/// The reason of a stop: "llama.cpp stopped: {detail}", where the detail is the library's
/// message with its source path cut to the file name and made safe for the console.
std::string library_stop_reason(std::string_view library_message);

/// Routes the library's stops to a handler for as long as it lives; one at a time.
class LibraryStopGuard {
public:
    explicit LibraryStopGuard(LibraryStopHandler handler);
    ~LibraryStopGuard();
    LibraryStopGuard(const LibraryStopGuard&) = delete;
    LibraryStopGuard& operator=(const LibraryStopGuard&) = delete;

    /// Called on a stop: removes the file being loaded, if any, then hands the reason to
    /// the handler. Never returns.
    [[noreturn]] void stop(std::string_view library_message);

private:
    friend class ModelLoadScope;
    LibraryStopHandler handler_;
    std::filesystem::path loading_;  ///< the model file being loaded; empty when none
};

/// Marks a model file as being loaded for as long as it lives: a stop of the library
/// meanwhile removes it. Does nothing without a live guard.
class ModelLoadScope {
public:
    explicit ModelLoadScope(const std::filesystem::path& model_path);
    ~ModelLoadScope();
    ModelLoadScope(const ModelLoadScope&) = delete;
    ModelLoadScope& operator=(const ModelLoadScope&) = delete;
};

}  // namespace corvalite::inference
