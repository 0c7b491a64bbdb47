#pragma once
// Coloured console text: a text with an optional colour and styles, written as one
// ANSI SGR sequence, the text and a reset, or as the bare text when colour is off.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace corvalite::console {

/// Foreground colours; the value is the SGR code (background = code + 10).
enum class Color : std::uint8_t {
    Black = 30,
    Red,
    Green,
    Yellow,
    Blue,
    Magenta,
    Cyan,
    White,
    BrightBlack = 90,
    BrightRed,
    BrightGreen,
    BrightYellow,
    BrightBlue,
    BrightMagenta,
    BrightCyan,
    BrightWhite,
};

/// Text styles, combinable as bits.
enum Style : std::uint8_t {
    Bold = 1 << 0,
    Dimmed = 1 << 1,
    Italic = 1 << 2,
    Underline = 1 << 3,
    Blink = 1 << 4,
    Reversed = 1 << 5,
    Hidden = 1 << 6,
    Strikethrough = 1 << 7,
};

/// A text with its colouring. Build with `styled("x").bold().cyan()`.
struct Styled {
    std::string text;
    std::optional<Color> fg;
    std::optional<Color> bg;
    std::uint8_t styles = 0;

    Styled with(Color c) const {
        Styled s = *this;
        s.fg = c;
        return s;
    }
    Styled with(Style st) const {
        Styled s = *this;
        s.styles |= st;
        return s;
    }
    Styled bold() const { return with(Bold); }
    Styled dimmed() const { return with(Dimmed); }
    Styled underline() const { return with(Underline); }
    Styled red() const { return with(Color::Red); }
    Styled green() const { return with(Color::Green); }
    Styled yellow() const { return with(Color::Yellow); }
    Styled blue() const { return with(Color::Blue); }
    Styled cyan() const { return with(Color::Cyan); }
    Styled bright_green() const { return with(Color::BrightGreen); }

    bool is_plain() const { return !fg && !bg && styles == 0; }
};

inline Styled styled(std::string text) { return Styled{std::move(text), {}, {}, 0}; }

/// Where padding goes when a template asks for a width.
enum class Align { Left, Right, Center };

/// A template's width request; width 0 means no padding.
struct Padding {
    std::size_t width = 0;
    char32_t fill = U' ';
    Align align = Align::Left;
};

/// Environment lookup used by the colour decision (returns nullopt when unset).
using EnvLookup = std::function<std::optional<std::string>(const char*)>;

/// The colour rule: CLICOLOR_FORCE other than "0" forces colour; else any NO_COLOR
/// switches it off; else colour is on when CLICOLOR is unset or not "0" and standard
/// output is a terminal.
bool decide_color(const EnvLookup& env, bool stdout_is_terminal);

/// The opening SGR sequence of a value (empty for plain values).
std::string sgr_open(const Styled& value);

/// The characters written for a value, with colour on or off.
std::string render(const Styled& value, bool color, const Padding& pad = {});

/// A coloured text together with the colour decision it is written under, so that it
/// can stand in fmt templates: "{}", "{:10}", "{:<20}", "{:*^9}" (padding counts code points).
struct Painted {
    Styled value;
    bool color = false;
};

/// Makes Painted values under one colour decision.
struct Painter {
    bool color = false;
    Painted operator()(Styled value) const { return Painted{std::move(value), color}; }
};

/// `text` padded with `pad` counting code points.
std::string pad_text(std::string_view text, const Padding& pad);

}  // namespace corvalite::console

template <>
struct fmt::formatter<corvalite::console::Painted> {
    corvalite::console::Padding pad;

    constexpr auto parse(format_parse_context& ctx) {
        auto it = ctx.begin(), end = ctx.end();
        auto align_of = [](char c) -> int { return c == '<' ? 0 : c == '>' ? 1 : c == '^' ? 2 : -1; };
        if (it != end && it + 1 != end && *it != '}' && align_of(*(it + 1)) >= 0) {
            pad.fill = static_cast<unsigned char>(*it);
            pad.align = static_cast<corvalite::console::Align>(align_of(*(it + 1)));
            it += 2;
        } else if (it != end && align_of(*it) >= 0) {
            pad.align = static_cast<corvalite::console::Align>(align_of(*it));
            ++it;
        }
        while (it != end && *it >= '0' && *it <= '9')
            pad.width = pad.width * 10 + static_cast<std::size_t>(*it++ - '0');
        if (it != end && *it != '}') throw format_error("invalid format for a coloured text");
        return it;
    }

    template <class FormatContext>
    auto format(const corvalite::console::Painted& painted, FormatContext& ctx) const {
        const std::string s = corvalite::console::render(painted.value, painted.color, pad);
        return std::copy(s.begin(), s.end(), ctx.out());
    }
};
