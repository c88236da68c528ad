#include "site/EntryPath.h"
#include "site/NodeQueries.h"
#include "site/SiteRenderer.h"
#include "store/Errors.h"
#include "store/LocalCalendar.h"
#include "store/OperationFailure.h"

namespace pixtora {

XmlNode SiteRenderer::GetCalendarNode(const CTime& t, const XmlDocument& log, const std::string& out,
                                      const std::string& outext) {
    const CTime monthStart = MonthStartOf(t);
    XmlNode calendar;
    try {
        if (auto cached = calendarCache.find(monthStart); cached != calendarCache.end()) {
            XmlNode copy = cached->second.cloneNode(true);
            if (!copy) throw ShortError("Unable to copy");
            return copy;
        }
        BuildCalendar(t, monthStart, log, out, outext, calendar);
        // The cache keeps a copy of its own, so the page that gets the calendar can be
        // released once it is written.
        calendarCache.emplace(monthStart, calendar.cloneNode(true));
    } catch (...) {
        ShowOperationFailure("GetCalendarNode");
    }
    return calendar;
}

void SiteRenderer::BuildCalendar(CTime t, CTime monthStart, const XmlDocument& log, const std::string& out,
                                 const std::string& outext, XmlNode& calendar) {
    const std::tm month = LocalTimeOf(t);
    const CTime nextMonthStart = MonthStartOf(t, 1);
    // The grid runs from the Sunday on or before the first of the month to the Saturday
    // on or after its last day; it ends before gridEnd.
    const CTime gridStart = MidnightPlusDays(monthStart, -LocalTimeOf(monthStart).tm_wday);
    const int nextWeekday = LocalTimeOf(nextMonthStart).tm_wday;
    const CTime gridEnd = nextWeekday == 0 ? nextMonthStart : MidnightPlusDays(nextMonthStart, 7 - nextWeekday);

    const XmlDocument& document = builderDocument_;
    calendar = document.createElement("calendar");
    AppendTextElement(calendar, document, "month", FormatTime(t, "%B %Y"));

    const EntryIndex& index = Entries(log);
    const std::vector<std::size_t> inGrid = index.InRange(DateTimeText(gridStart), DateTimeText(gridEnd));

    // The cells are made in order, day by day: the pass of each entry, oldest first,
    // carries on up to its day, and the pass of the newest entry to the end of the grid.
    // Cells step by calendar day, so a change of the clock neither repeats nor skips one.
    CTime cur = gridStart;
    CTime last = 0;
    int openWeekNumber = -1;
    XmlNode week;
    for (std::size_t p = inGrid.size(); p-- > 0;) {
        const CTime entryDay = MidnightPlusDays(EntryTime(index.entries()[inGrid[p]]), 0);
        if (entryDay == last && p != 0) continue;
        const std::tm day = LocalTimeOf(entryDay);
        const CTime limit = p == 0 ? MidnightPlusDays(gridEnd, -1) : entryDay;
        const std::tm limitDay = LocalTimeOf(limit);
        for (std::tm cell = LocalTimeOf(cur);
             cur < limit || (cell.tm_mon == limitDay.tm_mon && cell.tm_mday <= limitDay.tm_mday);
             cur = MidnightPlusDays(cur, 1), cell = LocalTimeOf(cur)) {
            last = cur;
            const int weekNumber = WeekNumber(cur);
            if (weekNumber != openWeekNumber && cell.tm_wday == 0) {
                week = calendar.appendChild(document.createElement("week"));
                week.setAttribute("number", weekNumber);
                week.setAttribute("link", basePath + EntryPath(cur, EntryPathKind::WeeklyPage) + "." + outext);
            }
            openWeekNumber = weekNumber;
            if (!week) throw ShortError("no week is open");
            XmlNode cellElement = week.appendChild(document.createElement("day"));
            cellElement.setAttribute("number", cell.tm_mday);
            if (cell.tm_mon == month.tm_mon) cellElement.setAttribute("curr", "true");
            if (cell.tm_mon == day.tm_mon && cell.tm_mday == day.tm_mday) {
                cellElement.setAttribute("link", basePath + EntryPath(cur, EntryPathKind::DailyPage) + out);
            }
        }
    }
}

}  // namespace pixtora
