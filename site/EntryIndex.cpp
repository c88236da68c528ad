/*
 * Builds the index the renderer queries. Each log/entry element is read once and its date
 * classified, and an entry the pages cannot show is recorded in unreadable_ instead of being
 * indexed. Each kept entry gets a position in entries_. Three lookups are filled from those
 * positions: the first position for each exact date text, the positions for each parsed time, and
 * (text, position) pairs sorted for range queries. The range queries sort their positions back
 * into document order.
 */
#include "site/EntryIndex.h"

#include <algorithm>

#include "platform/xml/Utf8.h"
#include "site/NodeQueries.h"
#include "store/EntryElement.h"
#include "store/Errors.h"
#include "store/LocalCalendar.h"
#include "store/LocalTime.h"

namespace pixtora {
namespace {

// Orders by CompareUtf16 and, for equal texts, by position, so duplicates stay in document order.
bool TextBefore(const std::pair<std::string, std::size_t>& a, const std::pair<std::string, std::size_t>& b) {
    const int order = CompareUtf16(a.first, b.first);
    return order != 0 ? order < 0 : a.second < b.second;
}

// With lower_bound, this finds the first pair whose text is not below the bound.
bool TextBelow(const std::pair<std::string, std::size_t>& item, const std::string& bound) {
    return CompareUtf16(item.first, bound) < 0;
}

// Puts the day and time of the calendar time into the local time, keeping the zone's
// name and offset of the local time.
void ShowDayAndTime(std::tm& local, const std::tm& calendar) {
    local.tm_year = calendar.tm_year;
    local.tm_mon = calendar.tm_mon;
    local.tm_mday = calendar.tm_mday;
    local.tm_hour = calendar.tm_hour;
    local.tm_min = calendar.tm_min;
    local.tm_sec = calendar.tm_sec;
    local.tm_wday = calendar.tm_wday;
    local.tm_yday = calendar.tm_yday;
}

// Why the pages cannot show the entry; nothing when they can. The pages place an entry
// by its key and show its title, caption, author, main image and thumbnail.
std::optional<std::string> WhyUnreadable(const EntryIndex::Entry& entry) {
    // Only a Key date passes, so a Parsed date is left out just like an unrepresentable one. The
    // checks run in order, and the first failure is the reason given.
    if (entry.state == EntryIndex::DateState::Missing) return "it has no date";
    if (entry.state != EntryIndex::DateState::Key) return "its date is not a day and time the log can hold";
    for (const char* child : {"title", "caption", "author"}) {
        if (!FirstChildElement(entry.node, child)) return std::string("it has no ") + child;
    }
    for (const auto& [type, image] : {std::pair{"default", "main image"}, std::pair{"thumb", "thumbnail"}}) {
        const XmlNode source = FindImageSource(entry.node, type);
        if (!source || !source.attribute("name")) return std::string("it names no ") + image;
    }
    return std::nullopt;
}

}  // namespace

EntryIndex::Entry EntryIndex::Read(XmlNode node) {
    Entry entry;
    entry.node = std::move(node);
    std::optional<std::string> date = entry.node.attribute("date");
    if (!date) return entry;
    entry.dateText = std::move(*date);
    if (const std::optional<DateFields> key = ReadLogKey(entry.dateText)) {
        // The key is the entry's day and time, whatever time this zone has for it.
        entry.state = DateState::Key;
        // Outside the log's range, time stays empty. The zone fields then come from the clamped
        // instant, and the key's own day and time overwrite the calendar fields.
        const CTime instant = LocalInstant(*key);
        if (IsLogTime(instant)) entry.time = instant;
        entry.local = LocalTimeOf(std::clamp(instant, CTime{0}, LastLogTime()));
        ShowDayAndTime(entry.local, CalendarTime(*key));
        return entry;
    }
    try {
        entry.time = ParseDateTime(entry.dateText);
        entry.state = DateState::Parsed;
        entry.local = LocalTimeOf(*entry.time);
    } catch (const TimeConversionError&) {
        // time and local stay empty, because ParseDateTime raised before either was set.
        entry.state = DateState::Unrepresentable;
    }
    return entry;
}

EntryIndex::EntryIndex(const XmlDocument& log) : log_(log) {
    std::optional<XmlNodeList> nodes = log.selectNodes("log/entry");
    if (!nodes) throw ShortError("Unable to do xpath");
    entries_.reserve(nodes->size());
    for (std::size_t n = 0; n < nodes->size(); ++n) {
        Entry entry = Read(std::move((*nodes)[n]));
        if (std::optional<std::string> reason = WhyUnreadable(entry)) {
            // n counts every entry of the log, kept or not, so an undated entry is named by its
            // place in the document.
            const bool dated = entry.state != DateState::Missing;
            unreadable_.push_back(
                {dated ? "the entry " + entry.dateText : "entry " + std::to_string(n + 1) + " of the log", *reason,
                 entry.dateText});
            continue;
        }
        // Positions count kept entries only, so they index entries_, not the log's node list.
        const std::size_t position = entries_.size();
        if (entry.time) byTime_[*entry.time].push_back(position);
        // try_emplace keeps the first of several entries with equal date text.
        firstByKey_.try_emplace(entry.dateText, position);
        byText_.emplace_back(entry.dateText, position);
        entries_.push_back(std::move(entry));
    }
    std::sort(byText_.begin(), byText_.end(), TextBefore);
}

std::optional<std::size_t> EntryIndex::FindKey(const std::string& dateText) const {
    auto found = firstByKey_.find(dateText);
    if (found == firstByKey_.end()) return std::nullopt;
    return found->second;
}

const std::vector<std::size_t>& EntryIndex::FindTime(CTime t) const {
    // Returned by reference for a time no entry has, so the caller's reference outlives the call.
    static const std::vector<std::size_t> none;
    auto found = byTime_.find(t);
    return found == byTime_.end() ? none : found->second;
}

bool EntryIndex::AnyInRange(const std::string& lower, const std::string& upper) const {
    auto first = std::lower_bound(byText_.begin(), byText_.end(), lower, TextBelow);
    // Only the first text at or above lower needs checking: if it is not below upper, none after
    // it is. An upper at or below lower gives false.
    return first != byText_.end() && CompareUtf16(first->first, upper) < 0;
}

std::vector<std::size_t> EntryIndex::InRange(const std::string& lower, const std::string& upper) const {
    std::vector<std::size_t> positions;
    for (auto it = std::lower_bound(byText_.begin(), byText_.end(), lower, TextBelow);
         it != byText_.end() && CompareUtf16(it->first, upper) < 0; ++it) {
        positions.push_back(it->second);
    }
    // Sorting turns string order into document order. For example, texts B at 0, A at 1 and C at 2
    // with the range [A, C) collect 1 then 0, and the result is 0, 1.
    std::sort(positions.begin(), positions.end());
    return positions;
}

std::vector<std::size_t> EntryIndex::AtOrAfter(const std::string& lower) const {
    std::vector<std::size_t> positions;
    for (auto it = std::lower_bound(byText_.begin(), byText_.end(), lower, TextBelow); it != byText_.end(); ++it) {
        positions.push_back(it->second);
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

const std::tm& ShownTime(const EntryIndex::Entry& entry) {
    switch (entry.state) {
        case EntryIndex::DateState::Key:
        case EntryIndex::DateState::Parsed:
            return entry.local;
        case EntryIndex::DateState::Missing:
            throw ShortError("unable to get date attribute");
        case EntryIndex::DateState::Unrepresentable:
            // Unrepresentable, like any value outside the enum, falls through to
            // TimeConversionError.
            break;
    }
    throw TimeConversionError();
}

}  // namespace pixtora
