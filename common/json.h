#pragma once
// JSON with member order kept, as the product's files are read and written.
#include <nlohmann/json.hpp>
#include <string_view>

namespace cx {
using Json = nlohmann::ordered_json;

// Deeper than anything the program writes or reads from its platform.
inline constexpr int JSON_MAX_DEPTH = 64;

// Parses outside text without ever building a document nested deeper than JSON_MAX_DEPTH
// (copying such a document recurses once per level). Returns a discarded value when the text
// is not JSON; `tooDeep` tells when it was refused for its nesting.
inline Json parseJson(std::string_view text, bool* tooDeep = nullptr)
{
    bool deep = false;
    Json out = Json::parse(
        text.begin(), text.end(),
        [&deep](int depth, Json::parse_event_t, Json&) {
            if (depth > JSON_MAX_DEPTH)
                deep = true;
            return !deep;
        },
        false);
    if (tooDeep)
        *tooDeep = deep;
    if (deep)
        return Json(Json::value_t::discarded);
    return out;
}

}  // namespace cx
