#include "import/TypedDate.h"

#include <optional>
#include <string_view>

#include "store/Errors.h"

namespace pixtora {
namespace {

// The number written with least to most ASCII digits at the start of rest, which then
// moves past them; nothing when fewer digits stand there.
std::optional<int> TakeNumber(std::string_view& rest, std::size_t least, std::size_t most) {
    std::size_t count = 0;
    while (count < most && count < rest.size() && rest[count] >= '0' && rest[count] <= '9') ++count;
    if (count < least) return std::nullopt;
    int value = 0;
    for (const char digit : rest.substr(0, count)) value = value * 10 + (digit - '0');
    rest.remove_prefix(count);
    return value;
}

}  // namespace

CTime ParseTypedDate(const std::string& text) {
    DateFields fields;
    // Each field with its fewest and most digits and the separator after it.
    const struct {
        int* value;
        std::size_t least;
        std::size_t most;
        std::string_view separator;
    } parts[] = {{&fields.year, 4, 4, "-"},  {&fields.month, 2, 2, "-"},  {&fields.day, 2, 2, " "},
                 {&fields.hour, 1, 2, ":"},  {&fields.minute, 1, 2, ":"}, {&fields.second, 1, 2, ""}};
    std::string_view rest = text;
    for (const auto& part : parts) {
        const std::optional<int> number = TakeNumber(rest, part.least, part.most);
        if (!number || !rest.starts_with(part.separator)) return 0;
        *part.value = *number;
        rest.remove_prefix(part.separator.size());
    }
    if (!rest.empty()) return 0;
    try {
        return TimeOfDateFields(fields);
    } catch (const TimeConversionError&) {
        return 0;
    }
}

}  // namespace pixtora
