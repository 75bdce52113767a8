#pragma once
// JSON with member order kept, as the product's files are read and written.
#include <nlohmann/json.hpp>
#include <string_view>

namespace cx {
using Json = nlohmann::ordered_json;

// Deeper than anything the program writes or reads from its platform.
inline constexpr int JSON_MAX_DEPTH = 64;

// How deeply containers nest in a JSON text, read in one pass without building anything (text
// in strings, escapes included, does not count). Stops counting once `limit` is passed.
inline int jsonNesting(std::string_view text, int limit)
{
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character is text
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest && (deepest = depth) > limit)
                return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Parses outside text without ever building a document nested deeper than JSON_MAX_DEPTH
// containers (copying such a document recurses once per level): the nesting is measured first,
// then the text parsed plainly. Returns a discarded value when the text is not JSON; `tooDeep`
// tells when it was refused for its nesting.
inline Json parseJson(std::string_view text, bool* tooDeep = nullptr)
{
    const bool deep = jsonNesting(text, JSON_MAX_DEPTH) > JSON_MAX_DEPTH;
    if (tooDeep)
        *tooDeep = deep;
    if (deep)
        return Json(Json::value_t::discarded);
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace cx
