#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/DateTime.h"
#include "platform/xml/XmlDocument.h"

namespace pixtora {

// The entries of the log's document ("log/entry", in document order) that the pages can
// show, read once, with their dates parsed. The renderer's walks, key lookups and
// date-range lookups go through it instead of querying and parsing the whole log for
// every page, so a publish grows with n log n instead of n squared. It answers what the
// queries would answer of those entries, as long as the document does not change,
// which holds during a publish. An entry the pages cannot show is left out of every
// answer, so that nothing links to a page that is not made, and is named once.
class EntryIndex {
public:
    // How an entry's date attribute reads.
    enum class DateState {
        Key,              // a real day and time in the form the log writes
                          // ("%Y-%m-%d %H:%M:%S"), on a day of the log's range
        Parsed,           // another text, which ParseDateTime reads (0 for a field out of range)
        Missing,          // the entry has no date attribute
        Unrepresentable,  // another text, for which ParseDateTime raises
    };

    // One entry of the log.
    struct Entry {
        XmlNode node;
        // The date attribute's text; empty when it is missing.
        std::string dateText;
        DateState state = DateState::Missing;
        // The time ParseDateTime reads the text as; nothing where it raises, also for a
        // key that names no time of the log's range here (before time 0, or after the
        // end of 3000 UTC, in a log written in another zone).
        std::optional<CTime> time;
        // The local day and time the pages show the entry at: the day and time a key
        // names, with the zone's name and offset at its time, or at the nearest time of
        // the range where it has none; the local time of time for another parsed text.
        std::tm local{};
    };

    // An entry the pages cannot show, and why.
    struct Unreadable {
        // "the entry <key>", or "entry <n> of the log" for an entry without a date.
        std::string entry;
        // "it has no author", for example.
        std::string reason;
        // The entry's date text; empty when it has none.
        std::string dateText;
    };

    // Reads one entry element's date.
    static Entry Read(XmlNode node);

    // Reads every entry of the log; raises "Unable to do xpath" when the query fails.
    explicit EntryIndex(const XmlDocument& log);

    // Whether the index was read from this very document.
    bool IsOf(const XmlDocument& log) const { return log.node() == log_.node(); }

    // The entries the pages can show, in document order.
    const std::vector<Entry>& entries() const { return entries_; }

    // The entries left out, in document order.
    const std::vector<Unreadable>& unreadable() const { return unreadable_; }

    // The first entry whose date text equals the text exactly, as the query
    // log/entry[@date = "K"] finds it.
    std::optional<std::size_t> FindKey(const std::string& dateText) const;

    // The positions, in document order, of the entries whose key's time is t.
    const std::vector<std::size_t>& FindTime(CTime t) const;

    // Whether an entry's date text lies in [lower, upper), compared as strings.
    bool AnyInRange(const std::string& lower, const std::string& upper) const;

    // The positions, in document order, of the entries whose date text lies in
    // [lower, upper): what log/entry[@date >= "L" and @date < "U"] selects.
    std::vector<std::size_t> InRange(const std::string& lower, const std::string& upper) const;

    // The positions, in document order, of the entries whose date text is at least
    // lower: what log/entry[@date >= "L"] selects.
    std::vector<std::size_t> AtOrAfter(const std::string& lower) const;

private:
    XmlDocument log_;
    std::vector<Entry> entries_;
    std::vector<Unreadable> unreadable_;
    std::unordered_map<std::string, std::size_t> firstByKey_;
    std::unordered_map<CTime, std::vector<std::size_t>> byTime_;
    // (date text, position) of the entries, in string order.
    std::vector<std::pair<std::string, std::size_t>> byText_;
};

// The local day and time the pages show the entry at: raises "unable to get date
// attribute" for a missing date and TimeConversionError for one that ParseDateTime
// cannot read and that is no key.
const std::tm& ShownTime(const EntryIndex::Entry& entry);

}  // namespace pixtora
