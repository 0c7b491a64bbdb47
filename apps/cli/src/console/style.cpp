/*
 * Turns Styled values into terminal text: decide_color picks whether escapes are written at all,
 * sgr_open builds the opening SGR sequence, pad_text fills to a width counted in code points, and
 * render combines them and closes with a reset.
 */
#include "console/style.hpp"

#include "common/utf8.hpp"

namespace corvalite::console {
namespace {

constexpr std::string_view kReset = "\x1b[0m";

}  // namespace

bool decide_color(const EnvLookup& env, bool stdout_is_terminal) {
    // Precedence runs CLICOLOR_FORCE, then NO_COLOR, then CLICOLOR with the terminal test:
    // CLICOLOR_FORCE=1 with NO_COLOR set still colours, while NO_COLOR alone turns colour off even
    // on a terminal.
    if (auto force = env("CLICOLOR_FORCE"); force && *force != "0") return true;
    if (env("NO_COLOR")) return false;
    auto clicolor = env("CLICOLOR");
    return (!clicolor || *clicolor != "0") && stdout_is_terminal;
}

std::string sgr_open(const Styled& value) {
    if (value.is_plain()) return {};
    // Styles in the fixed order bold, dimmed, underline, reversed, italic, blink,
    // hidden, strikethrough; then the background, then the foreground.
    static constexpr std::pair<Style, const char*> kOrder[] = {
        {Bold, "1"},   {Dimmed, "2"}, {Underline, "4"}, {Reversed, "7"},
        {Italic, "3"}, {Blink, "5"},  {Hidden, "8"},    {Strikethrough, "9"},
    };
    std::string codes;
    auto add = [&](std::string_view code) {
        if (!codes.empty()) codes += ';';
        codes += code;
    };
    for (const auto& [style, code] : kOrder)
        if (value.styles & style) add(code);
    // The background code is the colour's value plus 10 and follows all styles; bold and underline
    // with no colours give "\x1b[1;4m".
    if (value.bg) add(std::to_string(static_cast<int>(*value.bg) + 10));
    if (value.fg) add(std::to_string(static_cast<int>(*value.fg)));
    return "\x1b[" + codes + "m";
}

std::string pad_text(std::string_view text, const Padding& pad) {
    const std::size_t len = utf8_code_points(text);
    if (pad.width <= len) return std::string(text);
    const std::size_t missing = pad.width - len;
    std::size_t before = 0;
    if (pad.align == Align::Right) before = missing;
    // Centring puts the odd fill after the text: with 5 missing, 2 go before and 3 after.
    if (pad.align == Align::Center) before = missing / 2;
    std::string fill;
    append_utf8(fill, pad.fill);
    std::string out;
    for (std::size_t i = 0; i < before; ++i) out += fill;
    out += text;
    for (std::size_t i = before; i < missing; ++i) out += fill;
    return out;
}

std::string render(const Styled& value, bool color, const Padding& pad) {
    // Without colour, or with nothing to style, no escape is written, only the padding.
    if (!color || value.is_plain()) return pad_text(value.text, pad);
    const std::string open = sgr_open(value);
    // An inner reset (a coloured part formatted into the text) would end our colour
    // early; open it again right after each one.
    std::string body;
    body.reserve(value.text.size());
    std::size_t from = 0;
    // Each reset is copied through and followed by the opening again: "a\x1b[0mb" opened with
    // "\x1b[1m" becomes "\x1b[1ma\x1b[0m\x1b[1mb\x1b[0m".
    for (std::size_t at; (at = value.text.find(kReset, from)) != std::string::npos; from = at + kReset.size()) {
        body.append(value.text, from, at + kReset.size() - from);
        body += open;
    }
    body.append(value.text, from);
    return open + pad_text(body, pad) + std::string(kReset);
}

}  // namespace corvalite::console
