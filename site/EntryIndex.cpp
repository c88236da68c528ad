#include "site/EntryIndex.h"

#include <algorithm>

#include "store/Errors.h"
#include "platform/xml/Utf8.h"

namespace pixtora {
namespace {

bool TextBefore(const std::pair<std::string, std::size_t>& a, const std::pair<std::string, std::size_t>& b) {
    const int order = CompareUtf16(a.first, b.first);
    return order != 0 ? order < 0 : a.second < b.second;
}

bool TextBelow(const std::pair<std::string, std::size_t>& item, const std::string& bound) {
    return CompareUtf16(item.first, bound) < 0;
}

}  // namespace

EntryIndex::Entry EntryIndex::Read(XmlNode node) {
    Entry entry;
    entry.node = std::move(node);
    if (std::optional<std::string> date = entry.node.attribute("date")) {
        entry.dateText = std::move(*date);
        try {
            entry.time = ParseDateTime(entry.dateText);
            entry.state = DateState::Parsed;
        } catch (const TimeConversionError&) {
            entry.state = DateState::Unrepresentable;
        }
    }
    return entry;
}

EntryIndex::EntryIndex(const XmlDocument& log) : log_(log) {
    std::optional<XmlNodeList> nodes = log.selectNodes("log/entry");
    if (!nodes) throw ShortError("Unable to do xpath");
    entries_.reserve(nodes->size());
    firstUnreadable_ = nodes->size();
    for (XmlNode& node : *nodes) {
        Entry entry = Read(std::move(node));
        const std::size_t position = entries_.size();
        if (entry.state == DateState::Parsed) byTime_[entry.time].push_back(position);
        if (entry.state != DateState::Missing) {
            firstByKey_.try_emplace(entry.dateText, position);
            byText_.emplace_back(entry.dateText, position);
        }
        if (entry.state != DateState::Parsed) firstUnreadable_ = std::min(firstUnreadable_, position);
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
    static const std::vector<std::size_t> none;
    auto found = byTime_.find(t);
    return found == byTime_.end() ? none : found->second;
}

bool EntryIndex::AnyInRange(const std::string& lower, const std::string& upper) const {
    auto first = std::lower_bound(byText_.begin(), byText_.end(), lower, TextBelow);
    return first != byText_.end() && CompareUtf16(first->first, upper) < 0;
}

std::vector<std::size_t> EntryIndex::InRange(const std::string& lower, const std::string& upper) const {
    std::vector<std::size_t> positions;
    for (auto it = std::lower_bound(byText_.begin(), byText_.end(), lower, TextBelow);
         it != byText_.end() && CompareUtf16(it->first, upper) < 0; ++it) {
        positions.push_back(it->second);
    }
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

CTime EntryTime(const EntryIndex::Entry& entry) {
    switch (entry.state) {
        case EntryIndex::DateState::Parsed:
            return entry.time;
        case EntryIndex::DateState::Missing:
            throw ShortError("unable to get date attribute");
        case EntryIndex::DateState::Unrepresentable:
            break;
    }
    throw TimeConversionError();
}

}  // namespace pixtora
