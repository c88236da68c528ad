/*
 * Turns the log's entries into one XML document per day, week or month group and hands each
 * document to a caller's sink. GetDailyWeeklyMonthlyNodes walks the index once for each requested
 * kind, and GroupPositions splits the entries into groups. GroupDocument builds each group's
 * document, and DayElement builds one day element holding an entry node per entry. A week or month
 * document therefore nests day elements under its own root.
 */
#include <numeric>
#include <optional>

#include "site/EntryPath.h"
#include "site/SiteRenderer.h"
#include "store/OperationFailure.h"

namespace pixtora {

int SiteRenderer::GetDailyWeeklyMonthlyNodes(const std::string& outext, const std::string& out,
                                             const XmlDocument& log, const GroupSink& days, const GroupSink& weeks,
                                             const GroupSink& months, bool report) {
    // Kinds are walked in the order week, month, day. A sink that tests false is skipped, so a
    // caller asks for one kind by passing empty sinks for the others.
    const std::pair<GroupKind, const GroupSink*> kinds[] = {
        {GroupKind::Week, &weeks}, {GroupKind::Month, &months}, {GroupKind::Day, &days}};
    for (const auto& [kind, sink] : kinds) {
        if (!*sink) continue;
        std::vector<std::vector<std::size_t>> groups;
        const EntryIndex* index = nullptr;
        try {
            index = &Entries(log);
            // Positions 0 to n-1 of the index, in document order, so the groups come in the order
            // of their first entry.
            std::vector<std::size_t> positions(index->entries().size());
            std::iota(positions.begin(), positions.end(), std::size_t{0});
            groups = GroupPositions(index->entries(), positions, kind);
        } catch (...) {
            // A failure here, or while building a group below, ends the whole call, including any
            // kinds not yet walked. It is shown only when report is set, and the result is 1
            // either way.
            if (report) ShowOperationFailure("GetDailyWeeklyMonthlyNodes");
            return 1;
        }
        for (const std::vector<std::size_t>& group : groups) {
            std::optional<XmlDocument> document;
            try {
                document = GroupDocument(kind, *index, group, outext, out);
            } catch (...) {
                if (report) ShowOperationFailure("GetDailyWeeklyMonthlyNodes");
                return 1;
            }
            // What the sink raises is the caller's.
            (*sink)(*document);
        }
    }
    return 1;
}

// A day group becomes the document's root by itself. A week or month group gets its own root, and
// its entries are split again into day groups, in the group's order.
XmlDocument SiteRenderer::GroupDocument(GroupKind kind, const EntryIndex& index, const std::vector<std::size_t>& group,
                                        const std::string& outext, const std::string& out) {
    XmlDocument document;
    if (kind == GroupKind::Day) {
        document.appendChild(DayElement(document, index, group, outext, out));
        return document;
    }
    // The group is named after its first entry, its newest in a sorted log.
    const std::tm& newest = index.entries()[group.front()].local;
    XmlNode element = document.appendChild(document.createElement(kind == GroupKind::Week ? "week" : "month"));
    if (kind == GroupKind::Week) {
        const int week = WeekNumber(newest);
        element.setAttribute("number", week);
        element.setAttribute("datestd", FormatTime(newest, "%Y-%m-%d"));
        element.setAttribute("date", "Week " + std::to_string(week) + ", " + FormatTime(newest, "%Y"));
        // Week pages end in a dot and outext, while day and month pages take out as given;
        // BuildEntryElement follows the same split for its links.
        element.setAttribute("permalink", basePath + EntryPath(newest, EntryPathKind::WeeklyPage) + "." + outext);
    } else {
        element.setAttribute("datestd", FormatTime(newest, "%Y-%m-%d"));
        element.setAttribute("date", FormatTime(newest, "%B %Y"));
        element.setAttribute("permalink", basePath + EntryPath(newest, EntryPathKind::MonthlyPage) + out);
    }
    for (const std::vector<std::size_t>& day : GroupPositions(index.entries(), group, GroupKind::Day)) {
        element.appendChild(DayElement(document, index, day, outext, out));
    }
    return document;
}

XmlNode SiteRenderer::DayElement(const XmlDocument& document, const EntryIndex& index,
                                 const std::vector<std::size_t>& day, const std::string& outext,
                                 const std::string& out) {
    // The day element is named after the group's first entry, and every entry of the group gets a
    // full entry node, thumbnail included.
    const std::tm& first = index.entries()[day.front()].local;
    XmlNode element = document.createElement("day");
    element.setAttribute("date", FormatTime(first, "%A, %B %d, %Y"));
    element.setAttribute("datestd", FormatTime(first, "%Y-%m-%d"));
    element.setAttribute("permalink", basePath + EntryPath(first, EntryPathKind::DailyPage) + out);
    for (const std::size_t position : day) element.appendChild(EntryNode(outext, out, index.entries()[position]));
    return element;
}

}  // namespace pixtora
