#include "site/EntryPath.h"
#include "site/SiteRenderer.h"
#include "store/OperationFailure.h"

namespace pixtora {

DocumentList SiteRenderer::GetWeeklyNodes(CTime from, const std::string& outext, const std::string& out,
                                          const XmlDocument& log, int firstOnly) {
    DocumentList weeks;
    try {
        const EntryIndex& index = Entries(log);
        std::vector<std::size_t> positions;
        if (from == 0) {
            for (std::size_t i = 0; i < index.entries().size(); ++i) positions.push_back(i);
        } else {
            positions = index.AtOrAfter(DateTimeText(from));
        }

        std::optional<XmlDocument> current;
        XmlNode week;
        XmlNode day;
        int previousYear = 0;
        int previousWeek = 0;
        std::tm previousDate{};
        for (const std::size_t position : positions) {
            const EntryIndex::Entry& entry = index.entries()[position];
            const CTime t = EntryTime(entry);
            std::tm date{};
            const int year = ToLocalTime(t, date) ? date.tm_year + 1900 : 0;
            const int weekNumber = WeekNumber(t);
            const bool newWeek = !current || year != previousYear || weekNumber != previousWeek;
            if (newWeek) {
                if (current) {
                    weeks.push_back(*current);
                    if (firstOnly == 1) return weeks;
                }
                current.emplace();
                week = current->appendChild(current->createElement("week"));
                week.setAttribute("number", weekNumber);
                week.setAttribute("year", year);
            }
            if (newWeek || date.tm_year != previousDate.tm_year || date.tm_mon != previousDate.tm_mon ||
                date.tm_mday != previousDate.tm_mday) {
                day = week.appendChild(current->createElement("day"));
                day.setAttribute("date", FormatTime(t, settings->DateFormat));
            }
            day.appendChild(EntryNode(outext, out, entry));
            previousYear = year;
            previousWeek = weekNumber;
            previousDate = date;
        }
        if (current) weeks.push_back(*current);
    } catch (...) {
        ShowOperationFailure("GetWeeklyNodes");
    }
    return weeks;
}

}  // namespace pixtora
