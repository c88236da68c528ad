#include <exception>
#include <optional>

#include "site/EntryPath.h"
#include "site/SiteRenderer.h"
#include "store/LocalCalendar.h"
#include "store/OperationFailure.h"

namespace pixtora {
namespace {

// Marks an error raised by a sink, which belongs to the caller, not to the walk.
struct SinkFailed {};

// One kind of group being built: its document, and its element for the current day.
struct Group {
    const GroupSink& sink;
    std::optional<XmlDocument> document;
    XmlNode element;
    XmlNode day;

    bool wanted() const { return static_cast<bool>(sink); }

    // Hands the finished document to the sink; an error there is the caller's.
    void Complete(std::exception_ptr& sinkError) {
        if (!document) return;
        XmlDocument finished = std::move(*document);
        document.reset();
        try {
            sink(finished);
        } catch (...) {
            sinkError = std::current_exception();
            throw SinkFailed();
        }
    }
};

}  // namespace

int SiteRenderer::GetDailyWeeklyMonthlyNodes(const std::string& outext, const std::string& out,
                                             const XmlDocument& log, const GroupSink& days, const GroupSink& weeks,
                                             const GroupSink& months, bool report) {
    std::exception_ptr sinkError;
    try {
        const std::vector<EntryIndex::Entry>& entries = Entries(log).entries();
        Group week{weeks, {}, {}, {}};
        Group month{months, {}, {}, {}};
        Group day{days, {}, {}, {}};
        int previousYear = 0, previousMonth = 0, previousDay = 0, previousWeek = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const CTime t = EntryTime(entries[i]);
            const std::tm local = LocalTimeOf(t);
            const int year = local.tm_year + 1900;
            const int monthNumber = local.tm_mon + 1;
            const int weekNumber = WeekNumber(t);
            const bool first = i == 0;
            const bool newWeek = first || year != previousYear || weekNumber != previousWeek;
            const bool newMonth = first || year != previousYear || monthNumber != previousMonth;
            const bool newDay = newMonth || local.tm_mday != previousDay;

            if (newWeek && week.wanted()) {
                week.Complete(sinkError);
                XmlDocument& document = week.document.emplace();
                week.element = document.appendChild(document.createElement("week"));
                week.element.setAttribute("number", weekNumber);
                week.element.setAttribute("datestd", FormatTime(t, "%Y-%m-%d"));
                week.element.setAttribute("date", "Week " + std::to_string(weekNumber) + ", " + FormatTime(t, "%Y"));
                week.element.setAttribute("permalink", basePath + EntryPath(t, EntryPathKind::WeeklyPage) + "." + outext);
            }
            if (newMonth && month.wanted()) {
                month.Complete(sinkError);
                XmlDocument& document = month.document.emplace();
                month.element = document.appendChild(document.createElement("month"));
                month.element.setAttribute("datestd", FormatTime(t, "%Y-%m-%d"));
                month.element.setAttribute("date", FormatTime(t, "%B %Y"));
                month.element.setAttribute("permalink", basePath + EntryPath(t, EntryPathKind::MonthlyPage) + out);
            }
            if (newDay) {
                if (day.wanted()) {
                    day.Complete(sinkError);
                    XmlDocument& document = day.document.emplace();
                    day.day = document.appendChild(document.createElement("day"));
                }
                if (week.wanted()) week.day = week.element.appendChild(week.document->createElement("day"));
                if (month.wanted()) month.day = month.element.appendChild(month.document->createElement("day"));
                for (Group* group : {&week, &month, &day}) {
                    if (!group->wanted()) continue;
                    group->day.setAttribute("date", FormatTime(t, "%A, %B %d, %Y"));
                    group->day.setAttribute("datestd", FormatTime(t, "%Y-%m-%d"));
                    group->day.setAttribute("permalink", basePath + EntryPath(t, EntryPathKind::DailyPage) + out);
                }
            }

            // The entry element is built once and copied into the other kinds' days.
            XmlNode entry = EntryNode(outext, out, entries[i]);
            for (Group* group : {&week, &month, &day}) {
                if (group->wanted()) group->day.appendChild(entry.parentNode() ? entry.cloneNode(true) : entry);
            }

            previousYear = year;
            previousMonth = monthNumber;
            previousDay = local.tm_mday;
            previousWeek = weekNumber;
        }
        for (Group* group : {&week, &month, &day}) {
            if (group->wanted()) group->Complete(sinkError);
        }
    } catch (const SinkFailed&) {
        std::rethrow_exception(sinkError);
    } catch (...) {
        if (report) ShowOperationFailure("GetDailyWeeklyMonthlyNodes");
    }
    return 1;
}

}  // namespace pixtora
