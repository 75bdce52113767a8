#pragma once
#include <cstdint>
#include <string>

namespace cx {

// Display text of a technical value: a fixed number of decimals, a decimal point and no
// thousands grouping ("302.0", "88.98", "10000").
std::string fixed(double value, int decimals);
// Shortest text of a number as typed back into an input ("9", "0.5", "12.25").
std::string plainNumber(double value);
// Whole count with the es-CL grouping point ("12.345"), for visit counters only; a technical
// value never goes through it, since "6.600" would read as six thousand next to "2.239 m/s".
std::string thousands(long long value);

struct CivilDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;
};
CivilDate civilFromMs(std::int64_t ms, int utcOffsetMinutes);
std::string isoDate(const CivilDate& d);        // "2026-12-15"
std::string isoDateTimeUtc(std::int64_t ms);    // "2026-12-15T10:35:25.000Z"
std::string shortDateEsCl(const CivilDate& d);  // "15 dic 2026"
// Parses "YYYY-MM-DD"; false when the text is not such a date.
bool parseIsoDate(const std::string& text, CivilDate& out);

// Cuts a UTF-8 text after at most n characters, never inside a character.
std::string utf8Prefix(const std::string& text, std::size_t n);
std::size_t utf8Length(const std::string& text);

std::string trim(const std::string& text);
std::string toLowerAscii(std::string text);

}  // namespace cx
