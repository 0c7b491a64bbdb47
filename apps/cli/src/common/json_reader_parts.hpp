/*
 * Error texts for the strict JSON reader, each defined once and shared by its cursor, number and
 * skip code, plus the ASCII digit test that all three use. The texts keep serde_json's wording, so
 * editing one changes the messages users see.
 */
#pragma once
// What the strict JSON reader's files share: serde_json's error texts, each written once,
// and the digit test. Not for use outside the reader.

namespace corvalite::strict_json {

inline constexpr const char* kEofWhileParsingList = "EOF while parsing a list";
inline constexpr const char* kEofWhileParsingObject = "EOF while parsing an object";
inline constexpr const char* kEofWhileParsingString = "EOF while parsing a string";
inline constexpr const char* kEofWhileParsingValue = "EOF while parsing a value";
inline constexpr const char* kExpectedColon = "expected `:`";
inline constexpr const char* kExpectedListCommaOrEnd = "expected `,` or `]`";
inline constexpr const char* kExpectedObjectCommaOrEnd = "expected `,` or `}`";
inline constexpr const char* kExpectedSomeIdent = "expected ident";
inline constexpr const char* kExpectedSomeValue = "expected value";
inline constexpr const char* kInvalidEscape = "invalid escape";
inline constexpr const char* kInvalidNumber = "invalid number";
inline constexpr const char* kNumberOutOfRange = "number out of range";
inline constexpr const char* kControlCharacter = "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr const char* kKeyMustBeAString = "key must be a string";
inline constexpr const char* kLoneLeadingSurrogate = "lone leading surrogate in hex escape";
inline constexpr const char* kTrailingComma = "trailing comma";
inline constexpr const char* kTrailingCharacters = "trailing characters";
inline constexpr const char* kUnexpectedEndOfHexEscape = "unexpected end of hex escape";

// Takes unsigned char, so bytes of 0x80 and above, and the NUL that peek_or_null gives at the end
// of the text, are never digits.
inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace corvalite::strict_json
