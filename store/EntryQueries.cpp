// The queries over the whole log: the entries of a day, the dates of a month and the
// image files to upload. They select entries by the text of their keys, so that a key
// this zone has no time for (before time 0, after the end of 3000 UTC, on a day the
// zone skipped) is still found on its own day, and reading one entry never fails them.

#include <algorithm>
#include <optional>

#include "platform/MessageBox.h"
#include "store/EntryElement.h"
#include "store/Errors.h"
#include "store/LocalCalendar.h"
#include "store/LocalTime.h"
#include "store/OperationFailure.h"
#include "store/XmlEntryDatabase.h"

namespace pixtora {
namespace {

std::string RangeQuery(const std::string& lower, const std::string& upper) {
    return "log/entry[@date >= \"" + lower + "\" and @date < \"" + upper + "\"]";
}

XmlNodeList SelectRange(const XmlDocument& document, const std::string& query) {
    std::optional<XmlNodeList> entries = document.selectNodes(query);
    if (!entries) throw QueryError("Unable to do xpath: " + query);
    return std::move(*entries);
}

// The text "%Y-%m-%d" of a calendar day, which may lie outside the log's range: the end
// of its last day, 3001-01-01, bounds a query too.
std::string DayText(int year, int month, int day) { return FormatTime(CalendarDay(year, month, day), "%Y-%m-%d"); }

CalendarDate LocalDayOf(CTime t) {
    const std::tm local = LocalTimeOf(t);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string DateAttribute(const XmlNode& entry) {
    std::optional<std::string> date = entry.attribute("date");
    if (!date) throw ShortError("unable to get date attribute");
    return std::move(*date);
}

std::string DayChildText(const XmlNode& entry, const char* name, const std::string& query) {
    const XmlNode child = entry.childElement(name);
    if (!child) throw QueryError("Unable to do xpath: " + query);
    return child.text();
}

// Runs a query of the day or the month, showing what it raises in the box of the
// operation: a short error with its own text, any other as the operation's failure.
template <class Query>
int RunReported(const char* operation, Query query) {
    try {
        query();
    } catch (const ShortError& error) {
        ShowMessage(error.what(), "Error");
    } catch (...) {
        ShowOperationFailure(operation);
    }
    return 1;
}

// The entries whose key lies in the month of the day, in document order.
XmlNodeList SelectMonth(const XmlDocument& document, const CalendarDate& month) {
    return SelectRange(document, RangeQuery(DayText(month.year, month.month, 1), DayText(month.year, month.month + 1, 1)));
}

void ListDay(const XmlDocument& document, const CalendarDate& day, LogEntryList& entries) {
    // The day runs to the next day's key text, whatever the clocks do in between.
    const std::string query =
        RangeQuery(DayText(day.year, day.month, day.day), DayText(day.year, day.month, day.day + 1));
    for (const XmlNode& element : SelectRange(document, query)) {
        LogEntry entry;
        entry.key = DateAttribute(element);
        entry.date = TimeFromColumns(entry.key).value_or(0);
        entry.author = DayChildText(element, "author", query);
        entry.caption = DayChildText(element, "caption", query);
        entry.title = DayChildText(element, "title", query);
        entries.push_back(std::move(entry));
    }
}

// The EarliestNotPublished that selects again every entry whose key text is at or
// after this bound: the latest time of the log's range that this zone shows as the
// bound or earlier. 0 (every entry) for a bound that is no key or lies before time 0.
CTime MarkAtOrBefore(const std::string& bound) {
    const std::optional<DateFields> key = ReadKey(bound);
    if (!key) return 0;
    const CTime latest = LatestInstantAtOrBefore(*key);
    if (latest <= 0) return 0;
    return IsLogTime(latest) ? latest : LastLogTime();
}

void AppendSourceFile(const XmlNode& entry, const char* type, CTime date, DependantFileList& files) {
    const XmlNode source = FindImageSource(entry, type);
    if (!source) return;
    if (std::optional<std::string> name = source.attribute("name")) files.push_back({std::move(*name), date});
}

}  // namespace

int XmlEntryDatabase::GetAllLogsForDay(const CTime& day, LogEntryList& entries) {
    return RunReported("GetAllLogsForDay", [&] { ListDay(document_, LocalDayOf(day), entries); });
}

int XmlEntryDatabase::GetAllLogsForDay(const CalendarDate& day, LogEntryList& entries) {
    return RunReported("GetAllLogsForDay", [&] { ListDay(document_, day, entries); });
}

int XmlEntryDatabase::GetAllActiveDates(const CTime& month, DateList& dates) {
    return RunReported("GetAllActiveDates", [&] {
        for (const XmlNode& element : SelectMonth(document_, LocalDayOf(month))) {
            if (const std::optional<CTime> date = TimeFromColumns(DateAttribute(element))) dates.push_front(*date);
        }
    });
}

int XmlEntryDatabase::GetAllActiveDates(const CalendarDate& month, CalendarDateList& dates) {
    return RunReported("GetAllActiveDates", [&] {
        for (const XmlNode& element : SelectMonth(document_, month)) {
            if (const std::optional<CalendarDate> day = DayOfKey(DateAttribute(element))) dates.push_front(*day);
        }
    });
}

int XmlEntryDatabase::GetDependantFiles(const CTime& date, DependantFileList& files, int mode) {
    try {
        std::string query = "log/entry";
        if (date != 0) {
            const std::string key = DateTimeText(date);
            query = mode == 1 ? EntryKeyQuery(key) : "log/entry[@date >= \"" + key + "\"]";
        }
        const std::optional<XmlNodeList> elements = document_.selectNodes(query);
        if (!elements) throw ShortError(date == 0 ? "Unable to do xpath" : "unable to get entry node");
        // The files are sent in the reverse of this order. Once a file is sent the mark
        // may move to a time whose text is at or before the keys of its entry and of
        // every entry before it here, which are sent after it; an entry without a date
        // is selected again only by 0.
        std::optional<std::string> lowestKey;
        for (const XmlNode& element : *elements) {
            const std::string key = element.attribute("date").value_or("");
            lowestKey = lowestKey ? std::min(*lowestKey, key) : key;
            const CTime mark = MarkAtOrBefore(*lowestKey);
            AppendSourceFile(element, "default", mark, files);
            AppendSourceFile(element, "thumb", mark, files);
        }
    } catch (...) {
        ShowOperationFailure("GetDependantFiles");
    }
    return 1;
}

}  // namespace pixtora
