#pragma once
// A strict JSON reader over UTF-8 text with serde_json's error texts and positions,
// for documents read into fixed structures (duplicate and missing keys are errors,
// unlike in a general-purpose parser that keeps the last duplicate silently).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvalite::strict_json {

/// A reader error: its text and, once known, the 1-based line and the column (bytes of
/// the line before the position). Line 0 means "not yet placed".
struct JsonError {
    std::string text;
    std::size_t line = 0;
    std::size_t column = 0;

    /// "{text} at line {line} column {column}", or the bare text when not placed.
    std::string message() const;
};

/// Nothing on success, the error otherwise.
using JsonStatus = std::optional<JsonError>;

/// What a number token held, as serde_json classifies it.
struct JsonNumber {
    enum class Kind { Unsigned, Signed, Float } kind = Kind::Unsigned;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0;
};

/// A cursor over the text with the reading steps that typed readers are built from.
class JsonCursor {
public:
    explicit JsonCursor(std::string_view text) : text_(text) {}

    /// Skips space, tab, line feed and carriage return; the next byte, if any.
    std::optional<unsigned char> parse_whitespace();
    /// Skips white space up to the first byte of a value, which must be there.
    JsonStatus peek_value(unsigned char& first);
    /// The next byte, if any.
    std::optional<unsigned char> peek() const;
    /// Consumes one byte.
    void eat_char() { ++index_; }
    /// How many bytes have been consumed.
    std::size_t offset() const { return index_; }

    /// An error placed at the current position.
    JsonError error(std::string text) const;
    /// An error placed one byte further (on the byte just peeked at).
    JsonError peek_error(std::string text) const;
    /// Places an unplaced error at the current position.
    JsonError fix_position(JsonError e) const;

    /// Reads a string whose opening quote has been consumed, decoding escapes.
    JsonStatus parse_str(std::string& out);
    /// Checks and skips any JSON value.
    JsonStatus ignore_value();
    /// Reads a number whose first byte ('-' or a digit) is next.
    JsonStatus parse_number_token(JsonNumber& out);
    /// After a key: white space and the colon.
    JsonStatus parse_object_colon();
    /// After an object's members: white space and the closing brace.
    JsonStatus end_map();
    /// After a list's elements: white space and the closing bracket.
    JsonStatus end_seq();
    /// After the document: nothing but white space may follow.
    JsonStatus end();
    /// The type error for the value that starts here, when something else was expected;
    /// scalars are consumed so that the error points at their end.
    JsonError peek_invalid_type(std::string_view expected);

private:
    std::optional<unsigned char> next_char();
    unsigned char peek_or_null() const;
    JsonStatus parse_ident(std::string_view rest);
    JsonStatus ignore_str();
    JsonStatus skip_to_string_special(unsigned char& special);
    JsonStatus parse_escape(std::string& out);
    JsonStatus ignore_escape();
    JsonStatus decode_hex_escape(std::uint16_t& out);
    JsonStatus next_or_eof(unsigned char& out);
    JsonStatus peek_or_eof(unsigned char& out);
    JsonStatus ignore_integer();
    JsonStatus ignore_decimal();
    JsonStatus ignore_exponent();
    JsonStatus parse_integer(bool positive, JsonNumber& out);
    JsonStatus parse_number(bool positive, std::uint64_t significand, JsonNumber& out);
    JsonStatus parse_decimal(bool positive, std::uint64_t significand, int exponent, double& out);
    JsonStatus parse_exponent(bool positive, std::uint64_t significand, int starting_exp, double& out);
    JsonStatus parse_long_integer(bool positive, std::uint64_t significand, double& out);
    JsonStatus parse_decimal_overflow(bool positive, std::uint64_t significand, int exponent, double& out);
    JsonStatus f64_from_parts(bool positive, std::uint64_t significand, int exponent, double& out);
    JsonError placed(std::string text, std::size_t index) const;

    std::string_view text_;
    std::size_t index_ = 0;
    std::vector<unsigned char> frames_;  // open lists and objects of an ignored value
};

/// Steps through the elements of a list whose '[' has been consumed.
class SeqAccess {
public:
    explicit SeqAccess(JsonCursor& cursor) : cursor_(cursor) {}
    /// Moves to the next element's first byte (`has_element` true) or to the closing
    /// bracket, which is left for the caller (`has_element` false).
    JsonStatus next_element(bool& has_element);

private:
    JsonCursor& cursor_;
    bool first_ = true;
};

/// Steps through the members of an object whose '{' has been consumed.
class MapAccess {
public:
    explicit MapAccess(JsonCursor& cursor) : cursor_(cursor) {}
    /// Reads the next key (decoded), or leaves `key` empty at the closing brace.
    JsonStatus next_key(std::optional<std::string>& key);
    /// Moves past the colon to the value of the key just read.
    JsonStatus next_value() { return cursor_.parse_object_colon(); }

private:
    JsonCursor& cursor_;
    bool first_ = true;
};

/// Reads a string value.
JsonStatus read_string(JsonCursor& cursor, std::string& out);

/// Reads a number of any kind as a 64-bit float (integers are converted).
JsonStatus read_f64(JsonCursor& cursor, double& out);

/// Reads null as none and any other value with `read_some`.
template <class T>
JsonStatus read_optional(JsonCursor& cursor, std::optional<T>& out, JsonStatus (*read_some)(JsonCursor&, T&)) {
    unsigned char first = 0;
    if (auto e = cursor.peek_value(first)) return e;
    if (first == 'n') {
        out.reset();
        return cursor.ignore_value();
    }
    T value{};
    if (auto e = read_some(cursor, value)) return e;
    out = std::move(value);
    return std::nullopt;
}

/// Reads a structure written as an object (handed to `visit_map`) or as an array of its
/// values (handed to `visit_seq`); `expecting` names it in type errors ("struct X").
JsonStatus read_struct(JsonCursor& cursor, std::string_view expecting,
                       const std::function<JsonStatus(SeqAccess&)>& visit_seq,
                       const std::function<JsonStatus(MapAccess&)>& visit_map);

/// Reads a list; `visit_seq` reads the elements.
JsonStatus read_list(JsonCursor& cursor, const std::function<JsonStatus(SeqAccess&)>& visit_seq);

/// Names an unexpected value the way serde does: "integer `5`", "string \"x\"", "map".
std::string describe_string_value(std::string_view value);
/// "invalid type: {unexpected}, expected {expected}".
JsonError invalid_type(std::string_view unexpected, std::string_view expected);
/// serde's display of a float: the shortest round-trip decimal, never an exponent, with
/// ".0" added when no point appears ("1.0", "-0.0", "0.00001").
std::string float_display(double value);

}  // namespace corvalite::strict_json
