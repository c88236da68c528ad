#include "site/SiteRenderer.h"
#include "store/OperationFailure.h"

namespace pixtora {

int SiteRenderer::RenderSingle(std::string out, std::string outext) {
    try {
        const XmlDocument stylesheet = LoadStylesheet("single_page.xsl");
        const XmlDocument& log = database->document();
        for (const EntryIndex::Entry& entry : Entries(log).entries()) {
            if (Stopped()) break;
            const CTime t = EntryTime(entry);
            XmlDocument page = NewPage(false);
            XmlNode root = page.documentElement();
            root.appendChild(GetSingleEntryNode(t, outext, out, log));
            root.appendChild(GetSingleNavigatorNode(t, outext, 6, log));
            root.appendChild(GetCalendarNode(t, log, out, outext));
            PublishPage(page, stylesheet,
                        {PageKind::Single, "RenderSingle", "single_page.xsl", FormatTime(t, "%Y%m%d%H%M%S.html"),
                         FormatTime(t, "%Y/%m/%d/%H%M%S.") + outext, 1});
        }
    } catch (...) {
        ShowOperationFailure("RenderSingle");
    }
    return 1;
}

}  // namespace pixtora
