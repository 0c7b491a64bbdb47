/*
 * Writes nlohmann JSON values as text in a pretty or a compact layout, recursing over objects and
 * arrays itself so that every float goes through json_double_text. Strings, keys and the other
 * scalars still go through nlohmann's dump, with invalid UTF-8 replaced. The two writers are
 * templates instantiated here for ordered_json and json only. Small helpers build float values
 * that print in their shortest form and copy chosen members out of an object.
 */
#include "common/json_text.hpp"

#include <charconv>
#include <cmath>

#include "common/float32.hpp"

namespace corvalite {
namespace {

template <class Json>
std::string scalar_text(const Json& v) {
    // Floats skip dump and take json_double_text's spelling; every other scalar (string, integer,
    // boolean, null) is dumped on one line with bad UTF-8 replaced.
    if (v.type() == Json::value_t::number_float) return json_double_text(v.template get<double>());
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <class Json>
std::string key_text(const std::string& key) {
    // Wrapping the key in a Json string makes dump add the quotes and escapes a string value gets.
    return Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <class Json>
void write_pretty(const Json& v, std::size_t depth, std::string& out) {
    const std::string inner((depth + 1) * 2, ' ');
    const std::string outer(depth * 2, ' ');
    if (v.is_object()) {
        // An empty container returns before any line feed, so it never spans lines.
        if (v.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        std::size_t i = 0;
        for (const auto& [key, member] : v.items()) {
            out += inner + key_text<Json>(key) + ": ";
            write_pretty(member, depth + 1, out);
            // The pre-increment counts members written so far, so with three members the first two
            // end in ",\n" and the last in "\n".
            out += ++i < v.size() ? ",\n" : "\n";
        }
        out += outer + "}";
    } else if (v.is_array()) {
        if (v.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < v.size(); ++i) {
            out += inner;
            write_pretty(v[i], depth + 1, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += outer + "]";
    } else {
        out += scalar_text(v);
    }
}

template <class Json>
void write_compact(const Json& v, std::string& out) {
    if (v.is_object()) {
        out += '{';
        std::size_t i = 0;
        for (const auto& [key, member] : v.items()) {
            // The comma goes before every member but the first; no blank is written anywhere.
            if (i++ > 0) out += ',';
            out += key_text<Json>(key) + ":";
            write_compact(member, out);
        }
        out += '}';
    } else if (v.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i > 0) out += ',';
            write_compact(v[i], out);
        }
        out += ']';
    } else {
        out += scalar_text(v);
    }
}

}  // namespace

template <class Json>
std::string pretty_json_text(const Json& value) {
    std::string out;
    write_pretty(value, 0, out);
    return out;
}

template <class Json>
std::string compact_json_text(const Json& value) {
    std::string out;
    write_compact(value, out);
    return out;
}

// The templates are defined only in this file, so these two document types are the only ones
// callers can use.
template std::string pretty_json_text(const nlohmann::ordered_json&);
template std::string pretty_json_text(const nlohmann::json&);
template std::string compact_json_text(const nlohmann::ordered_json&);
template std::string compact_json_text(const nlohmann::json&);

nlohmann::ordered_json json_number(double value) {
    // JSON has no NaN or infinity, so those become null.
    return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json json_float32(float value) {
    if (!std::isfinite(value)) return nullptr;
    // The double nearest to the float's shortest decimal has that decimal as its own
    // shortest form, so the writer prints what the float prints.
    char buf[64];
    // to_chars without a precision writes the shortest text that reads back as this float, and
    // from_chars reads that text as a double. For example, 0.1f gives "0.1" and then the double
    // 0.1.
    const auto written = std::to_chars(buf, buf + sizeof buf, value);
    double nearest = 0;
    std::from_chars(buf, written.ptr, nearest);
    return nearest;
}

nlohmann::ordered_json json_members(const nlohmann::ordered_json& source, std::initializer_list<const char*> names) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const char* name : names) {
        // Looking the name up first keeps a missing name from being created as null; a name listed
        // twice is assigned again but keeps its first position.
        if (const auto it = source.find(name); it != source.end()) out[name] = *it;
    }
    return out;
}

}  // namespace corvalite
