#include "site/LeftOut.h"

#include <algorithm>

#include "store/LocalCalendar.h"
#include "store/LocalTime.h"

namespace pixtora {
namespace {

// "1 page", "3 pages".
std::string Counted(int count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void LeftOut::Theme() { theme_ = true; }

void LeftOut::PagesOf(const std::string& kind) {
    if (std::find(pageKinds_.begin(), pageKinds_.end(), kind) == pageKinds_.end()) pageKinds_.push_back(kind);
}

void LeftOut::Page() { ++pages_; }

void LeftOut::ThemeFile() { ++themeFiles_; }

void LeftOut::Entry(const std::string& dateText) { entryDates_.push_back(dateText); }

bool LeftOut::empty() const {
    return !theme_ && pageKinds_.empty() && pages_ == 0 && themeFiles_ == 0 && entryDates_.empty();
}

std::string LeftOut::Summary() const {
    std::vector<std::string> parts;
    if (theme_) parts.push_back("the theme, as theme.xml could not be used");
    parts.insert(parts.end(), pageKinds_.begin(), pageKinds_.end());
    if (pages_ > 0) parts.push_back(Counted(pages_, "page", "pages"));
    if (themeFiles_ > 0) parts.push_back(Counted(themeFiles_, "theme file", "theme files"));
    if (!entryDates_.empty()) parts.push_back(Counted(static_cast<int>(entryDates_.size()), "entry", "entries"));
    std::string line = "Left out of the site: ";
    for (std::size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? "" : "; ") + parts[i];
    return line + ".";
}

std::optional<CTime> LeftOut::MarkLimit(CTime since) const {
    // A publish sends the images of the entries whose key is not before the mark's
    // text; a mark at the very end of the day before keeps an entry selected whatever
    // its own day's clocks do (a key in an hour the zone skips reads as a later time).
    const std::string sinceText = since == 0 ? std::string() : DateTimeText(since);
    std::optional<CTime> limit;
    for (const std::string& date : entryDates_) {
        const std::optional<DateFields> key = ReadKey(date);
        if (!key || date < sinceText) continue;
        const CTime dayBefore = std::max<CTime>(FirstInstantOfDay(key->year, key->month, key->day) - 1, 0);
        const CTime held = std::max(since, dayBefore);
        limit = limit ? std::min(*limit, held) : held;
    }
    return limit;
}

}  // namespace pixtora
