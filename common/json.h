#pragma once
// JSON with member order kept, as the product's files are read and written.
#include <nlohmann/json.hpp>
#include <string_view>

namespace cx {
using Json = nlohmann::ordered_json;

// Deeper than anything the program writes or reads from its platform.
inline constexpr int JSON_MAX_DEPTH = 64;

// Parses outside text without ever building a document nested deeper than JSON_MAX_DEPTH
// containers (copying such a document recurses once per level): the parse stops at
// the first container past the limit. Returns a discarded value when the text is not JSON;
// `tooDeep` tells when it was refused for its nesting. A member named twice keeps its first
// place and its last value, as a plain parse does.
Json parseJson(std::string_view text, bool* tooDeep = nullptr);

}  // namespace cx
