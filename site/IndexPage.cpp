/*
 * Builds the site's home page. RenderIndex loads the named stylesheet and takes the newest entry
 * from the log's index. It then fills a new page with an index node chosen by `type`, a single
 * navigator starting at the newest entry, and a monthly navigator and calendar for the newest
 * entry's month, and publishes the page as index.html. Any failure is reported and records the
 * index page as left out; the method still returns 1.
 */
#include "site/SiteRenderer.h"
#include "store/Errors.h"
#include "store/OperationFailure.h"

namespace pixtora {

int SiteRenderer::RenderIndex(std::string xsl, std::string out, std::string outext, std::string type) {
    try {
        const XmlDocument stylesheet = LoadStylesheet(xsl);
        const XmlDocument& log = database->document();
        const EntryIndex& index = Entries(log);
        // With no entries there is no newest one, so the page is abandoned through the catch
        // below.
        if (index.entries().empty()) throw ShortError("Unable to do xpath");
        // The log is sorted newest first before every publish: the first entry is the newest.
        const EntryIndex::Entry& newest = index.entries().front();

        XmlDocument page = NewPage(false);
        XmlNode root = page.documentElement();
        root.appendChild(GetIndexNode(type, outext, out, log));
        // Position 0 is the newest entry: it becomes "current", with up to 100 older entries after
        // it.
        root.appendChild(SingleNavigator(log, 0, 0, outext, 100));
        root.appendChild(MonthlyNavigatorOf(newest.local, out, 12, log));
        root.appendChild(CalendarOf(newest.local, log, out, outext));
        PublishPage(page, stylesheet, {PageKind::Index, "RenderIndex", xsl, "index.html", out, 1});
    } catch (...) {
        leftOut.PagesOf("the index page");
        ShowOperationFailure("RenderIndex");
    }
    return 1;
}

XmlNode SiteRenderer::GetIndexNode(const std::string& type, const std::string& outext, const std::string& out,
                                   const XmlDocument& log) {
    try {
        // "single" shows the newest entry, "weekly" the first document of the week list.
        if (type == "single") return GetSingleEntryNode(0, outext, out, log);
        if (type == "weekly") {
            const DocumentList weeks = GetWeeklyNodes(0, outext, out, log, 1);
            if (!weeks.empty()) return weeks.front().documentElement();
        }
    } catch (...) {
        ShowOperationFailure("GetIndexNode");
    }
    // Any other type, an empty week list or a caught failure gives an empty handle.
    return {};
}

}  // namespace pixtora
