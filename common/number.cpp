#include "number.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "format.h"
#include "typed_input.h"

namespace cx {

std::optional<double> parseFirstNumber(const std::string& text)
{
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool startsDigit = isDigit(text[i]);
        const bool startsPoint = text[i] == '.' && i + 1 < text.size() && isDigit(text[i + 1]);
        if (!startsDigit && !startsPoint)
            continue;
        std::size_t begin = i;
        if (begin > 0 && text[begin - 1] == '-')
            --begin;
        std::size_t end = i;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        if (end < text.size() && text[end] == '.') {
            ++end;
            while (end < text.size() && isDigit(text[end]))
                ++end;
        }
        // Exponent, as a typed "1e-3" would carry.
        if (end + 1 < text.size() && (text[end] == 'e' || text[end] == 'E')) {
            std::size_t e = end + 1;
            if (text[e] == '+' || text[e] == '-')
                ++e;
            if (e < text.size() && isDigit(text[e])) {
                while (e < text.size() && isDigit(text[e]))
                    ++e;
                end = e;
            }
        }
        return std::strtod(text.substr(begin, end - begin).c_str(), nullptr);
    }
    return std::nullopt;
}

std::optional<double> parseTypedNumber(const std::string& text)
{
    std::string t = trim(text);
    if (t.empty())
        return std::nullopt;
    // A decimal comma, as Chilean users type it, reads as a decimal point.
    if (t.find('.') == std::string::npos && std::count(t.begin(), t.end(), ',') == 1)
        std::replace(t.begin(), t.end(), ',', '.');
    // strtod also reads "nan", "inf" and hexadecimal; only plain decimal numbers are numbers here.
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    const char* begin = t.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || *end != '\0' || !std::isfinite(v))
        return std::nullopt;
    return v;
}

namespace {

// No quantity a user types here (people, litres per day, flows, lengths, pressures) comes near a
// thousand million; beyond it a value is a slip ("1e308"), refused like text.
constexpr double LARGEST_TYPED = 1e9;

std::optional<double> withinRange(std::optional<double> v)
{
    if (v && std::abs(*v) > LARGEST_TYPED)
        return std::nullopt;
    return v;
}

std::optional<double> readTypedInput(const std::string& text)
{
    if (auto v = parseTypedNumber(text))
        return v;
    // A number followed by its unit: the number, read as typed.
    const std::string t = trim(text);
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    std::size_t end = 0;
    if (end < t.size() && (t[end] == '-' || t[end] == '+'))
        ++end;
    const std::size_t digits = end;
    while (end < t.size() && (isDigit(t[end]) || t[end] == '.' || t[end] == ','))
        ++end;
    if (end == digits)
        return std::nullopt;
    if (end < t.size() && (t[end] == 'e' || t[end] == 'E')) {
        std::size_t e = end + 1;
        if (e < t.size() && (t[e] == '+' || t[e] == '-'))
            ++e;
        if (e < t.size() && isDigit(t[e])) {
            while (e < t.size() && isDigit(t[e]))
                ++e;
            end = e;
        }
    }
    // The unit starts with a space, a letter or a symbol such as "/", "%" or "°"; never more digits.
    const unsigned char next = end < t.size() ? static_cast<unsigned char>(t[end]) : ' ';
    if (!(std::isspace(next) || std::isalpha(next) || next == '/' || next == '%' || next >= 0x80))
        return std::nullopt;
    return parseTypedNumber(t.substr(0, end));
}

}  // namespace

std::optional<double> parseTypedInput(const std::string& text)
{
    return withinRange(readTypedInput(text));
}

}  // namespace cx
