#pragma once
// An output that keeps what a service reports, so tests read it back directly. Header
// only: the support library does not link the console, the programs that use this do.

#include <string>
#include <string_view>

#include "console/output.hpp"

namespace corvalite::testing {

/// Keeps standard output and standard error apart, each in the order written.
class RecordingOutput final : public console::Output {
public:
    /// With colour off and no terminal behind standard error unless asked for.
    explicit RecordingOutput(bool color = false, bool err_is_terminal = false)
        : color_(color), err_is_terminal_(err_is_terminal) {}

    void out(std::string_view text) override { out_ += text; }
    void err(std::string_view text) override { err_ += text; }
    Status flush() override {
        ++flushes_;
        return {};
    }
    bool err_is_terminal() const override { return err_is_terminal_; }
    bool color() const override { return color_; }

    /// Everything written to standard output.
    const std::string& out_text() const { return out_; }
    /// Everything written to standard error.
    const std::string& err_text() const { return err_; }
    /// How often standard output was handed on.
    int flushes() const { return flushes_; }

private:
    bool color_;
    bool err_is_terminal_;
    std::string out_;
    std::string err_;
    int flushes_ = 0;
};

}  // namespace corvalite::testing
