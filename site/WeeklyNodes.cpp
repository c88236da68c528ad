/*
 * Builds the week documents of GetWeeklyNodes from the entry index. It picks the positions to
 * include, then groups them by week and, within each week, by day using GroupPositions. Each week
 * becomes its own document: a week element holding day elements, which hold the entries' elements.
 * A failure anywhere shows one box, and the weeks already built are still returned.
 */
#include <numeric>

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
        // With from 0 every position of the index is taken, in index order; three entries give 0,
        // 1, 2. Otherwise the index picks the entries at or after from's key text.
        if (from == 0) {
            positions.resize(index.entries().size());
            std::iota(positions.begin(), positions.end(), std::size_t{0});
        } else {
            positions = index.AtOrAfter(DateTimeText(from));
        }

        for (const std::vector<std::size_t>& group : GroupPositions(index.entries(), positions, GroupKind::Week)) {
            XmlDocument document;
            // The week's number and year, and each day's date, come from the first entry of the
            // group.
            const std::tm& newest = index.entries()[group.front()].local;
            XmlNode week = document.appendChild(document.createElement("week"));
            week.setAttribute("number", WeekNumber(newest));
            week.setAttribute("year", newest.tm_year + 1900);
            for (const std::vector<std::size_t>& day : GroupPositions(index.entries(), group, GroupKind::Day)) {
                XmlNode dayElement = week.appendChild(document.createElement("day"));
                dayElement.setAttribute("date", FormatTime(index.entries()[day.front()].local, settings->DateFormat));
                for (const std::size_t position : day) {
                    dayElement.appendChild(EntryNode(outext, out, index.entries()[position]));
                }
            }
            // The week is stored before the firstOnly check, so firstOnly 1 gives exactly one week
            // when there is any.
            weeks.push_back(document);
            if (firstOnly == 1) break;
        }
    } catch (...) {
        ShowOperationFailure("GetWeeklyNodes");
    }
    return weeks;
}

}  // namespace pixtora
