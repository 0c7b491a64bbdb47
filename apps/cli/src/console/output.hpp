#pragma once
// Where a command's lines go. Services write through an Output that the command owns
// and never touch the process's streams, so a test hands in a recording one and reads
// back exactly what was reported.

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "common/error.hpp"
#include "console/style.hpp"

namespace corvalite::console {

namespace detail {
template <class T>
using painted_t = std::conditional_t<std::is_same_v<std::decay_t<T>, Styled>, Painted, T>;
}  // namespace detail

/// Standard output and standard error of one run, and the colour decision that governs
/// every coloured write on both.
class Output {
public:
    virtual ~Output() = default;

    /// Writes text to standard output as it is; each line is handed over to its
    /// destination when it ends, whether that is a terminal, a pipe or a file.
    virtual void out(std::string_view text) = 0;
    /// Writes text to standard error as it is, after whatever standard output still holds,
    /// so that both keep their order on one terminal.
    virtual void err(std::string_view text) = 0;
    /// Hands what standard output holds (a line not yet ended) to its destination now; the
    /// system's error when that, or an earlier write to standard output, failed.
    virtual Status flush() = 0;
    /// True when standard error is a terminal, where a line that redraws itself makes sense.
    virtual bool err_is_terminal() const = 0;
    /// Whether coloured text is written with its escape sequences.
    virtual bool color() const = 0;

    /// Coloured values under this output's colour decision, for fmt templates.
    Painter painter() const { return Painter{color()}; }

    /// fmt-formatted write to standard output; coloured values (Styled) are painted.
    template <class... Args>
    void outf(fmt::format_string<detail::painted_t<Args>...> f, Args&&... args) {
        out(fmt::format(f, paint(std::forward<Args>(args))...));
    }
    /// fmt-formatted write to standard error; coloured values (Styled) are painted.
    template <class... Args>
    void errf(fmt::format_string<detail::painted_t<Args>...> f, Args&&... args) {
        err(fmt::format(f, paint(std::forward<Args>(args))...));
    }

private:
    template <class T>
    decltype(auto) paint(T&& value) const {
        if constexpr (std::is_same_v<std::decay_t<T>, Styled>) {
            return Painted{std::forward<T>(value), color()};
        } else {
            return std::forward<T>(value);
        }
    }
};

/// The process's own standard output and standard error. Standard output goes through
/// stdio and is flushed after each text that ends a line, so wherever it goes every line
/// arrives when it ends and only a partial one is held back.
class ProcessOutput final : public Output {
public:
    /// Writes to the process's streams with the given colour decision.
    explicit ProcessOutput(bool color) : color_(color) {}

    void out(std::string_view text) override;
    void err(std::string_view text) override;
    Status flush() override;
    bool err_is_terminal() const override;
    bool color() const override { return color_; }

    /// The errno of the first write to standard output that failed, or 0.
    int out_errno() const { return out_errno_; }

private:
    void note_out_failure();

    bool color_;
    int out_errno_ = 0;
};

}  // namespace corvalite::console
