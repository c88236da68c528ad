#include <cstdint>
#include <optional>
#include <unordered_set>

#include "site/EntryPath.h"
#include "site/NodeQueries.h"
#include "site/SiteRenderer.h"
#include "store/Errors.h"
#include "store/LocalCalendar.h"
#include "store/LocalTime.h"
#include "store/OperationFailure.h"

namespace pixtora {
namespace {

constexpr int kDaysPerWeek = 7;

// The text "%Y-%m-%d %H:%M:%S" of a calendar day's start, which bounds the grid's query.
std::string StartText(const std::tm& day) { return FormatTime(day, "%Y-%m-%d %H:%M:%S"); }

// A day of the weekly page a calendar week links to: the week's named day, unless the
// week spans the turn of a year and only its days after the turn have entries. Those
// entries are on the new year's first weekly page, and the named day's page is never
// written; the week then links to the page of its first day with an entry. firstDay is
// the week's first cell, counted from the first of the month.
std::tm WeeklyPageDay(int year, int month, int firstDay, const std::tm& named,
                      const std::unordered_set<std::int64_t>& daysWithEntries) {
    std::optional<std::tm> firstWithEntry;
    for (int d = 0; d < kDaysPerWeek; ++d) {
        const std::tm cell = CalendarDay(year, month, firstDay + d);
        if (!daysWithEntries.count(DayNumber(cell))) continue;
        if (cell.tm_year == named.tm_year) return named;
        if (!firstWithEntry) firstWithEntry = cell;
    }
    return firstWithEntry.value_or(named);
}

}  // namespace

XmlNode SiteRenderer::GetCalendarNode(const CTime& t, const XmlDocument& log, const std::string& out,
                                      const std::string& outext) {
    return CalendarOf(LocalTimeOf(t), log, out, outext);
}

XmlNode SiteRenderer::CalendarOf(const std::tm& day, const XmlDocument& log, const std::string& out,
                                 const std::string& outext) {
    const CTime monthStart = FirstInstantOfDay(day.tm_year + 1900, day.tm_mon + 1, 1);
    XmlNode calendar;
    try {
        if (auto cached = calendarCache.find(monthStart); cached != calendarCache.end()) {
            XmlNode copy = cached->second.cloneNode(true);
            if (!copy) throw ShortError("Unable to copy");
            return copy;
        }
        BuildCalendar(day, log, out, outext, calendar);
        // The cache keeps a copy of its own, so the page that gets the calendar can be
        // released once it is written.
        calendarCache.emplace(monthStart, calendar.cloneNode(true));
    } catch (...) {
        ShowOperationFailure("GetCalendarNode");
    }
    return calendar;
}

void SiteRenderer::BuildCalendar(const std::tm& day, const XmlDocument& log, const std::string& out,
                                 const std::string& outext, XmlNode& calendar) {
    // The grid runs by calendar day from the Sunday on or before the first of the month
    // to the Saturday on or after its last day, in whole weeks. Its days may lie outside
    // the log's range, and a day the clocks skipped whole is still a day of the grid.
    const int year = day.tm_year + 1900;
    const int month = day.tm_mon + 1;
    const int firstCell = 1 - CalendarDay(year, month, 1).tm_wday;
    const std::tm nextMonth = CalendarDay(year, month + 1, 1);
    const std::tm gridEnd = CalendarDay(year, month + 1, 1 + (kDaysPerWeek - nextMonth.tm_wday) % kDaysPerWeek);
    const std::tm gridStart = CalendarDay(year, month, firstCell);

    const XmlDocument& document = builderDocument_;
    calendar = document.createElement("calendar");
    AppendTextElement(calendar, document, "month", FormatTime(day, "%B %Y"));

    const EntryIndex& index = Entries(log);
    const std::vector<std::size_t> inGrid = index.InRange(StartText(gridStart), StartText(gridEnd));
    // A month whose grid holds no entry has its name only.
    if (inGrid.empty()) return;
    std::unordered_set<std::int64_t> daysWithEntries;
    for (const std::size_t position : inGrid) daysWithEntries.insert(DayNumber(index.entries()[position].local));

    const std::int64_t firstInRange = DayNumber(FirstDayOfTheRange());
    const std::int64_t lastInRange = DayNumber(LastDayOfTheRange());
    const auto inRange = [&](const std::tm& cell) {
        const std::int64_t number = DayNumber(cell);
        return number >= firstInRange && number <= lastInRange;
    };
    const std::int64_t cells = DayNumber(gridEnd) - DayNumber(gridStart);
    XmlNode week;
    for (int i = 0; i < cells; ++i) {
        const std::tm cell = CalendarDay(year, month, firstCell + i);
        if (i % kDaysPerWeek == 0) {
            // A week is named after its Sunday, or after its first day in the log's range
            // where its Sunday lies before it; a week wholly outside the range links nowhere.
            std::tm named = cell;
            for (int d = 1; d < kDaysPerWeek && !inRange(named); ++d) {
                named = CalendarDay(year, month, firstCell + i + d);
            }
            const bool linked = inRange(named);
            week = calendar.appendChild(document.createElement("week"));
            week.setAttribute("number", WeekNumber(linked ? named : cell));
            if (linked) {
                const std::tm page = WeeklyPageDay(year, month, firstCell + i, named, daysWithEntries);
                week.setAttribute("link", basePath + EntryPath(page, EntryPathKind::WeeklyPage) + "." + outext);
            }
        }
        XmlNode cellElement = week.appendChild(document.createElement("day"));
        cellElement.setAttribute("number", cell.tm_mday);
        if (cell.tm_mon == day.tm_mon) cellElement.setAttribute("curr", "true");
        if (daysWithEntries.count(DayNumber(cell))) {
            cellElement.setAttribute("link", basePath + EntryPath(cell, EntryPathKind::DailyPage) + out);
        }
    }
}

}  // namespace pixtora
