#pragma once
// Lenient readers of the members of outside records (project files, catalogs, platform answers):
// a member that is missing or of another type reads as absent, never as an exception.
#include <optional>
#include <string>

#include "format.h"
#include "json.h"
#include "number.h"

namespace cx {

// The member `key` of an object, nullptr when `obj` is not an object or has no such member.
inline const Json* memberOf(const Json& obj, const char* key)
{
    if (!obj.is_object())
        return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// A member as text: strings as they are, numbers written back plainly ("9", "0.5"); else "".
inline std::string memberText(const Json& obj, const char* key)
{
    const Json* v = memberOf(obj, key);
    if (!v)
        return "";
    if (v->is_string())
        return v->get<std::string>();
    if (v->is_number())
        return plainNumber(v->get<double>());
    return "";
}

// A member as a number: finite JSON numbers, or texts read by `readText` (by default their first
// number, "88.98 L/min"); none otherwise.
inline std::optional<double> memberNumberOpt(
    const Json& obj, const char* key, std::optional<double> (*readText)(const std::string&) = parseFirstNumber)
{
    const Json* v = memberOf(obj, key);
    if (!v)
        return std::nullopt;
    if (v->is_number()) {
        const double d = v->get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (v->is_string())
        return readText(v->get<std::string>());
    return std::nullopt;
}

inline double memberNumber(const Json& obj, const char* key, double fallback = 0.0)
{
    return memberNumberOpt(obj, key).value_or(fallback);
}

}  // namespace cx
