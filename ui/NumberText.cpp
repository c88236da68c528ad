/*
 * Reads and writes numbers for edit boxes with from_chars and to_chars, which ignore the locale,
 * so a user's decimal comma never changes the result. Both readers trim blanks and tabs, then
 * check the leading characters themselves before handing the rest to from_chars, which must
 * consume it all.
 */
#include "ui/NumberText.h"

#include <charconv>
#include <string>
#include <string_view>

namespace pixtora {
namespace {

constexpr int kDecimalBoxLength = 31;
constexpr int kShownDigits = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text without the blanks and tabs around it.
std::string TrimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // Empty or all-blank text trims to empty.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<std::int32_t> ReadWholeNumber(const QString& text) {
    const std::string trimmed = TrimBlanks(text.toStdString());
    std::string_view rest = trimmed;
    // from_chars takes a minus sign but no plus sign.
    const bool plus = rest.starts_with('+');
    if (plus) rest.remove_prefix(1);
    const std::size_t firstDigit = !plus && rest.starts_with('-') ? 1 : 0;
    // Rejects empty text, a lone "-" and "- 5".
    if (firstDigit >= rest.size() || !IsDigit(rest[firstDigit])) return std::nullopt;
    std::int32_t number = 0;
    const char* end = rest.data() + rest.size();
    const auto [stop, error] = std::from_chars(rest.data(), end, number);
    // "2147483648" fails as out of range; "12a" fails because the scan stops before the end.
    if (error != std::errc() || stop != end) return std::nullopt;
    return number;
}

std::optional<double> ReadDecimalNumber(const QString& text) {
    // Anything past the first 31 characters is ignored.
    const std::string trimmed = TrimBlanks(text.left(kDecimalBoxLength).toStdString());
    const bool minus = !trimmed.empty() && trimmed[0] == '-';
    const bool sign = minus || (!trimmed.empty() && trimmed[0] == '+');
    // The sign is stripped here and put back at the return.
    const std::string unsignedText = trimmed.substr(sign ? 1 : 0);
    // Decimal numbers only: no infinity, NaN or hexadecimal forms.
    const bool decimal = !unsignedText.empty() &&
                         (IsDigit(unsignedText[0]) ||
                          (unsignedText[0] == '.' && unsignedText.size() > 1 && IsDigit(unsignedText[1])));
    if (!decimal) return std::nullopt;
    double number = 0.0;
    const char* end = unsignedText.data() + unsignedText.size();
    const auto [stop, error] = std::from_chars(unsignedText.data(), end, number, std::chars_format::general);
    if (error != std::errc() || stop != end) return std::nullopt;
    // For example ".0" and "-0" read as zero but fail, since the trimmed text does not start with
    // "0".
    if (number == 0.0 && trimmed[0] != '0') return std::nullopt;
    return minus ? -number : number;
}

QString DecimalText(double number) {
    char buffer[64];
    // Like "%.15g": 0.1 gives "0.1", 1e20 gives "1e+20".
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, kShownDigits);
    // An empty text when to_chars fails.
    return error == std::errc() ? QString::fromLatin1(buffer, static_cast<int>(end - buffer)) : QString();
}

}  // namespace pixtora
