#pragma once
// Records read with the strict JSON reader from a table of their fields: written as an
// object (any key order, unknown keys skipped, duplicate and missing keys refused) or
// as an array of their values in field order.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/json_reader.hpp"

namespace corvalite::strict_json {

/// One named field of a record and how to read its value into the record. An optional
/// field may be left out of the object form; the array form always holds every field.
template <class T>
struct Field {
    std::string_view name;
    JsonStatus (*read)(JsonCursor&, T&);
    bool required = true;
};

/// What an array form with more values than fields gives: "trailing characters" where
/// the record is read straight from the text, or "invalid length {n}, expected fewer
/// elements in array" where it is read from an already parsed value.
enum class ExtraValues { TrailingCharacters, InvalidLength };

/// Reads a record named `type_name` ("struct {type_name}" in type errors).
template <class T, std::size_t N>
JsonStatus read_fields(JsonCursor& cursor, std::string_view type_name, const std::array<Field<T>, N>& fields, T& out,
                       ExtraValues extra = ExtraValues::TrailingCharacters) {
    const std::string expecting = fmt::format("struct {}", type_name);
    const auto visit_seq = [&](SeqAccess& seq) -> JsonStatus {
        for (std::size_t i = 0; i < N; ++i) {
            bool has_element = false;
            if (auto e = seq.next_element(has_element)) return e;
            if (!has_element)
                return JsonError{fmt::format("invalid length {}, expected {} with {} elements", i, expecting, N)};
            if (auto e = fields[i].read(cursor, out)) return e;
        }
        if (extra == ExtraValues::TrailingCharacters) return std::nullopt;  // the closing bracket reports them
        std::size_t length = N;
        for (;;) {
            bool has_element = false;
            if (auto e = seq.next_element(has_element)) return e;
            if (!has_element) break;
            if (auto e = cursor.ignore_value()) return e;
            ++length;
        }
        if (length == N) return std::nullopt;
        return JsonError{fmt::format("invalid length {}, expected fewer elements in array", length)};
    };
    const auto visit_map = [&](MapAccess& map) -> JsonStatus {
        std::array<bool, N> seen{};
        for (;;) {
            std::optional<std::string> key;
            if (auto e = map.next_key(key)) return e;
            if (!key) break;
            std::size_t i = 0;
            while (i < N && fields[i].name != *key) ++i;
            if (i < N && seen[i]) return JsonError{fmt::format("duplicate field `{}`", fields[i].name)};
            if (auto e = map.next_value()) return e;
            if (i == N) {
                if (auto e = cursor.ignore_value()) return e;
                continue;
            }
            if (auto e = fields[i].read(cursor, out)) return e;
            seen[i] = true;
        }
        for (std::size_t i = 0; i < N; ++i) {
            if (!seen[i] && fields[i].required) return JsonError{fmt::format("missing field `{}`", fields[i].name)};
        }
        return std::nullopt;
    };
    return read_struct(cursor, expecting, visit_seq, visit_map);
}

/// Reads a list whose elements `read_one` reads.
template <class T>
JsonStatus read_vector(JsonCursor& cursor, std::vector<T>& out, JsonStatus (*read_one)(JsonCursor&, T&)) {
    return read_list(cursor, [&](SeqAccess& seq) -> JsonStatus {
        for (;;) {
            bool has_element = false;
            if (auto e = seq.next_element(has_element)) return e;
            if (!has_element) return std::nullopt;
            T element{};
            if (auto e = read_one(cursor, element)) return e;
            out.push_back(std::move(element));
        }
    });
}

}  // namespace corvalite::strict_json
