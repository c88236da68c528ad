#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace pixtora {

// The whole number a box holds: an optional sign and decimal digits, blanks around them
// allowed, within the signed 32-bit range; nothing for any other text.
std::optional<std::int32_t> ReadWholeNumber(const QString& text);

// The decimal number a box holds, read from its first 31 characters: blanks and tabs
// around it are skipped and the rest must be one decimal number (optional sign, digits
// with an optional point, optional exponent). Nothing for any other text, for a value
// out of range, and for a text that reads as 0 without starting with the digit "0".
std::optional<double> ReadDecimalNumber(const QString& text);

// The number with 15 significant digits, as "%.15g" writes it, in every locale.
QString DecimalText(double number);

}  // namespace pixtora
