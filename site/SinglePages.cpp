#include "site/SiteRenderer.h"
#include "store/OperationFailure.h"

namespace pixtora {

int SiteRenderer::RenderSingle(std::string out, std::string outext) {
    try {
        const XmlDocument stylesheet = LoadStylesheet("single_page.xsl");
        const XmlDocument& log = database->document();
        const EntryIndex& index = Entries(log);
        // Each page shows its own entry, found by its place in the log rather than by its
        // time, which another entry may share (a key in an hour this zone skips).
        for (std::size_t position = 0; position < index.entries().size(); ++position) {
            const EntryIndex::Entry& entry = index.entries()[position];
            if (Stopped()) break;
            XmlDocument page = NewPage(false);
            XmlNode root = page.documentElement();
            XmlNode element;
            BuildEntryElement(outext, out, entry, false, element);
            root.appendChild(element);
            root.appendChild(SingleNavigator(log, position, 0, outext, 6));
            root.appendChild(CalendarOf(entry.local, log, out, outext));
            PublishPage(page, stylesheet,
                        {PageKind::Single, "RenderSingle", "single_page.xsl",
                         FormatTime(entry.local, "%Y%m%d%H%M%S.html"),
                         FormatTime(entry.local, "%Y/%m/%d/%H%M%S.") + outext, 1});
        }
    } catch (...) {
        leftOut.PagesOf("single-entry pages");
        ShowOperationFailure("RenderSingle");
    }
    return 1;
}

}  // namespace pixtora
