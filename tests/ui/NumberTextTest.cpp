// The number boxes' texts: whole numbers, decimal numbers and the 15-digit display.

#include <gtest/gtest.h>

#include <optional>

#include "ui/NumberText.h"

namespace pixtora {
namespace {

// One case: a text and the number it must read as, or nullopt when the text must be refused.
struct WholeCase {
    const char* text;
    std::optional<std::int32_t> number;
};

// Leading and trailing spaces and one leading sign are accepted; letters, fractions, a lone sign
// and a space after the sign are refused. The full 32-bit range reads, and one past its top is
// refused.
TEST(NumberTextTest, WholeNumbers) {
    // The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // an int.
    const WholeCase cases[] = {
        {"500", 500},
        {"-20", -20},
        {"+7", 7},
        {"  640 ", 640},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"twenty", std::nullopt},
        {"12px", std::nullopt},
        {"1.5", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"- 5", std::nullopt},
    };
    // SCOPED_TRACE puts the case's text into any failure message, so a failing row of the loop can
    // be told apart.
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadWholeNumber(c.text), c.number);
    }
}

struct DecimalCase {
    const char* text;
    std::optional<double> number;
};

// Surrounding spaces and tabs, a sign, a leading point and exponents are accepted; inf, nan, hex
// and a value beyond the double range are refused.
TEST(NumberTextTest, DecimalNumbers) {
    const DecimalCase cases[] = {
        {"0.6", 0.6},
        {"1e-1", 0.1},
        {" \t2.5\t ", 2.5},
        {"-1.25", -1.25},
        {"+3", 3.0},
        {".5", 0.5},
        {"0", 0.0},
        {"0e7", 0.0},
        {"0.000", 0.0},
        // Reads as 0 without starting with the digit 0.
        {"-0", std::nullopt},
        {".0", std::nullopt},
        {"abc", std::nullopt},
        {"0.6x", std::nullopt},
        {"1 2", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"1e999", std::nullopt},
        {"", std::nullopt},
        // Only the first 31 characters count: the letters after them are never read.
        {"0.12345678901234567890123456789xyz", 0.12345678901234567890123456789},
        {"0.1234567890123456789012345678x", std::nullopt},
    };
    for (const DecimalCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The comparison is exact, so the reader must produce the same double the compiler makes
        // from the literal.
        EXPECT_EQ(ReadDecimalNumber(c.text), c.number);
    }
}

// Fifteen significant digits: 0.1 + 0.2 prints as 0.3, and very large or small values switch to
// exponent form.
TEST(NumberTextTest, DecimalsAreShownWithFifteenDigits) {
    EXPECT_EQ(DecimalText(0.6), "0.6");
    EXPECT_EQ(DecimalText(0.1 + 0.2), "0.3");
    EXPECT_EQ(DecimalText(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(DecimalText(0.0), "0");
    EXPECT_EQ(DecimalText(-20.0), "-20");
    EXPECT_EQ(DecimalText(1e20), "1e+20");
    EXPECT_EQ(DecimalText(1.5e-7), "1.5e-07");
}

}  // namespace
}  // namespace pixtora
