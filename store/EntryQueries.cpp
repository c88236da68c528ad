// The queries over the whole log: the entries of a day, the dates of a month and the
// image files to upload.

#include <optional>

#include "platform/MessageBox.h"
#include "store/EntryElement.h"
#include "store/Errors.h"
#include "store/LocalCalendar.h"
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

void AppendSourceFile(const XmlNode& entry, const char* type, CTime date, DependantFileList& files) {
    const XmlNode source = FindImageSource(entry, type);
    if (!source) return;
    if (std::optional<std::string> name = source.attribute("name")) files.push_back({std::move(*name), date});
}

}  // namespace

int XmlEntryDatabase::GetAllLogsForDay(const CTime& day, LogEntryList& entries) {
    try {
        // The day runs to the next local day, 23 or 25 hours away on the days the clocks
        // change.
        const std::tm local = LocalTimeOf(day);
        const int year = local.tm_year + 1900, month = local.tm_mon + 1;
        const std::string query =
            RangeQuery(DayText(year, month, local.tm_mday), DayText(year, month, local.tm_mday + 1));
        for (const XmlNode& element : SelectRange(document_, query)) {
            LogEntry entry;
            entry.key = DateAttribute(element);
            entry.date = MakeTimeFromColumns(entry.key);
            entry.author = DayChildText(element, "author", query);
            entry.caption = DayChildText(element, "caption", query);
            entry.title = DayChildText(element, "title", query);
            entries.push_back(std::move(entry));
        }
    } catch (const ShortError& error) {
        ShowMessage(error.what(), "Error");
    } catch (...) {
        ShowOperationFailure("GetAllLogsForDay");
    }
    return 1;
}

int XmlEntryDatabase::GetAllActiveDates(const CTime& month, DateList& dates) {
    try {
        const std::tm local = LocalTimeOf(month);
        const int year = local.tm_year + 1900;
        const std::string query = RangeQuery(DayText(year, local.tm_mon + 1, 1), DayText(year, local.tm_mon + 2, 1));
        for (const XmlNode& element : SelectRange(document_, query)) {
            dates.push_front(MakeTimeFromColumns(DateAttribute(element)));
        }
    } catch (const ShortError& error) {
        ShowMessage(error.what(), "Error");
    } catch (...) {
        ShowOperationFailure("GetAllActiveDates");
    }
    return 1;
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
        for (const XmlNode& element : *elements) {
            const CTime entryDate = ParseDateTime(DateAttribute(element));
            AppendSourceFile(element, "default", entryDate, files);
            AppendSourceFile(element, "thumb", entryDate, files);
        }
    } catch (...) {
        ShowOperationFailure("GetDependantFiles");
    }
    return 1;
}

}  // namespace pixtora
