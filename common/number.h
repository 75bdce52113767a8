#pragma once
// Numbers read from texts: the first number of a display text ("88.98 L/min"), and a number as
// a user types it (a decimal comma reads as a decimal point). One reader each, for every module.
#include <optional>
#include <string>

namespace cx {

// Parses the first number in a text ("88.98 L/min" → 88.98, "-3 m" → -3, "—" → none).
// A minus directly before the digits is kept.
std::optional<double> parseFirstNumber(const std::string& text);

// A number as typed: the whole text (spaces around it ignored) is a plain decimal number, with
// a decimal point or, when there is no point, one decimal comma. "nan", "inf", hexadecimal and
// anything that overflows are not numbers.
std::optional<double> parseTypedNumber(const std::string& text);

}  // namespace cx
