/*
 * Turns numbers, timestamps and texts into display strings: fixed decimals rounded half away from
 * zero, es-CL grouped counts, civil dates from milliseconds, ISO and short Spanish date texts, and
 * small UTF-8 and ASCII helpers. No function keeps state; dates go from milliseconds through
 * civilFromMs and civilFromDays to a printer.
 */
#include "format.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace cx {

std::string fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return "—";
    // An exact half rounds away from zero, as figures are rounded by hand (72.75 → "72.8",
    // 0.125 → "0.13"); printf would round it to even. The exact decimal expansion of the binary
    // value tells a true half from a value merely near one, which keeps its nearest rounding.
    if (decimals >= 0 && decimals < 20) {
        char exact[400];
        // Forty digits past those kept show whether the dropped part is exactly a half. 72.75
        // prints "72.750…0", a true half; 2.675 is stored as 2.67499999…, so its tail starts with
        // '4' and it stays "2.67".
        std::snprintf(exact, sizeof exact, "%.*f", decimals + 40, value);
        const char* point = std::strchr(exact, '.');
        if (point) {
            const char* tail = point + 1 + decimals;
            // Moving one step away from zero makes printf's rounding of a true half go up in
            // magnitude.
            if (*tail == '5' && std::strspn(tail + 1, "0") == std::strlen(tail + 1))
                value = std::nextafter(value, value > 0 ? HUGE_VAL : -HUGE_VAL);
        }
    }
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    // "-0.0" reads as a negative result; show the zero plainly.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

std::string plainNumber(double value)
{
    if (!std::isfinite(value))
        return "0";
    char buf[64];
    // Ten significant digits drop binary noise: 0.1 + 0.2 prints "0.3".
    std::snprintf(buf, sizeof buf, "%.10g", value);
    return buf;
}

std::string thousands(long long value)
{
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A point goes before each group of three counted from the right: for "12345", i = 2 gives
        // (5 - 2) % 3 == 0, so the result is "12.345".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
static CivilDate civilFromDays(long long z)
{
    // Day 0 becomes 0000-03-01, so years start in March and a leap day is the last day of its
    // year. Tracing 0 gives era 4, doe 135080, yoe 369, doy 306, mp 10, d 1, m 1, year 1970.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

CivilDate civilFromMs(std::int64_t ms, int utcOffsetMinutes)
{
    const long long local = ms + static_cast<long long>(utcOffsetMinutes) * 60000LL;
    long long days = local / 86400000LL;
    // Floors the division, so local = -1 ms gives day -1, which is 1969-12-31.
    if (local % 86400000LL < 0)
        --days;
    return civilFromDays(days);
}

std::string isoDate(const CivilDate& d)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

std::string isoDateTimeUtc(std::int64_t ms)
{
    const CivilDate d = civilFromMs(ms, 0);
    // The same floor keeps times before 1970 inside 0..86399999.
    long long inDay = ms % 86400000LL;
    if (inDay < 0)
        inDay += 86400000LL;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02lld:%02lld:%02lld.%03lldZ", d.year, d.month, d.day,
        inDay / 3600000, inDay / 60000 % 60, inDay / 1000 % 60, inDay % 1000);
    return buf;
}

std::string shortDateEsCl(const CivilDate& d)
{
    static const std::array<const char*, 12> months = {
        "ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sept", "oct", "nov", "dic"};
    // An out-of-range month prints as "ene".
    const int m = d.month >= 1 && d.month <= 12 ? d.month - 1 : 0;
    return std::to_string(d.day) + " " + months[static_cast<std::size_t>(m)] + " " + std::to_string(d.year);
}

bool parseIsoDate(const std::string& text, CivilDate& out)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The conversion count is 4 when anything follows the date, so a trailing character is
    // refused.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
        return false;
    // Only the ranges 1–12 and 1–31 are checked.
    if (m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    out = {y, m, d};
    return true;
}

std::size_t utf8Length(const std::string& text)
{
    std::size_t n = 0;
    // Continuation bytes (10xxxxxx) are skipped, so each character counts once: "añ" is three
    // bytes and length 2.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string utf8Prefix(const std::string& text, std::size_t n)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The cut falls at the lead byte of character n; when n reaches the length, the whole
            // text is returned.
            if (count == n)
                return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

std::string trim(const std::string& text)
{
    const char* ws = " \t\r\n\f\v";
    const auto b = text.find_first_not_of(ws);
    if (b == std::string::npos)
        return "";
    const auto e = text.find_last_not_of(ws);
    return text.substr(b, e - b + 1);
}

std::string toLowerAscii(std::string text)
{
    // Only ASCII letters change; UTF-8 bytes are left as they are.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace cx
