/*
 * Writes an ordered_json document in the pretty layout through its own recursion. Floats are
 * spelled by json_double_text, and everything else by nlohmann's dump with bad UTF-8 replaced. The
 * layout is the same as write_pretty in json_text.cpp.
 */
#include "common/pretty_json.hpp"

#include "common/float32.hpp"

namespace corvalite {
namespace {

void write(const nlohmann::ordered_json& v, std::size_t depth, std::string& out) {
    const std::string inner((depth + 1) * 2, ' ');
    const std::string outer(depth * 2, ' ');
    // Objects and arrays recurse with depth + 1, so each level indents two more spaces than its
    // container.
    switch (v.type()) {
        case nlohmann::ordered_json::value_t::object: {
            if (v.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            std::size_t i = 0;
            for (const auto& [key, member] : v.items()) {
                out += inner;
                // Dumping the key as a string value gives it the same quoting and escaping as any
                // string.
                out += nlohmann::ordered_json(key).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
                out += ": ";
                write(member, depth + 1, out);
                // The counter is incremented before the test, so only the last member ends without
                // a comma.
                out += ++i < v.size() ? ",\n" : "\n";
            }
            out += outer + "}";
            return;
        }
        case nlohmann::ordered_json::value_t::array: {
            if (v.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            for (std::size_t i = 0; i < v.size(); ++i) {
                out += inner;
                write(v[i], depth + 1, out);
                out += i + 1 < v.size() ? ",\n" : "\n";
            }
            out += outer + "]";
            return;
        }
        // Floats avoid nlohmann's writer so they take json_double_text's spelling.
        case nlohmann::ordered_json::value_t::number_float:
            out += json_double_text(v.get<double>());
            return;
        default:
            // All remaining types are dumped on one line.
            out += v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
            return;
    }
}

}  // namespace

std::string pretty_json_text(const nlohmann::ordered_json& value) {
    std::string out;
    write(value, 0, out);
    return out;
}

}  // namespace corvalite
