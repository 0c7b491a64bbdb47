#pragma once
// Fills the `Cli` record from the matched values, field by field, by argument id.

#include <string_view>
#include <variant>

#include "main/cli_matcher.hpp"
#include "main/cli_types.hpp"

namespace corvalite::cli {

/// The record, or the usage error of a field the matches lack or a subcommand the
/// record does not know. A value of the wrong type, or an id the matches never
/// declared, is a defect of the program: it aborts (see definition_mismatch).
std::variant<Cli, UsageError> fill_cli(const ArgMatches& matches);

/// Reports that the definition and the record disagree about `id`, then aborts.
[[noreturn]] void definition_mismatch(std::string_view id, std::string_view reason);

/// Reads one field's value out of the matches, checking that it was declared and
/// has the field's type; remembers the first field that has no value.
class FieldReader {
public:
    /// Reads from these matches (which must outlive the reader).
    explicit FieldReader(const ArgMatches& matches) : matches_(matches) {}

    /// A field that must have a value (a flag, or an argument with a default).
    template <class T>
    T required(std::string_view id) {
        if (auto value = optional<T>(id)) return *value;
        if (missing_.empty()) missing_ = std::string(id);
        return T{};
    }

    /// A field that is empty when the argument was not given.
    template <class T>
    std::optional<T> optional(std::string_view id);

    /// The id of the first required field that had no value, or empty.
    const std::string& missing() const { return missing_; }

private:
    const MatchedValue* find(std::string_view id) const;

    const ArgMatches& matches_;
    std::string missing_;
};

}  // namespace corvalite::cli
