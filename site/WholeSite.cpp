/*
 * Renders the whole site from theme.xml and queues the theme's files. RenderAll first requires the
 * render element's outext and out to pass PathBelowTop, so a refused value stops everything before
 * any page is made. It then runs index, daily/weekly/monthly, RSS, single pages and theme files in
 * that order, checking Stopped between the steps. A missing node raises ShortError, which
 * RenderAll catches: it marks the theme as left out and shows its box. QueueThemeFiles checks each
 * file's local and server path before queueing it.
 */
#include <string>

#include "platform/PathBelowTop.h"
#include "site/NodeQueries.h"
#include "site/SiteRenderer.h"
#include "store/Errors.h"
#include "store/OperationFailure.h"

namespace pixtora {
namespace {

// The first node the query selects; raises ShortError(missing) when there is none or
// the query fails.
XmlNode RequireNode(const XmlNode& from, const std::string& query, const char* missing) {
    // A failed query gives nothing, and no match gives an empty node; both raise.
    std::optional<XmlNode> node = from.selectSingleNode(query);
    if (!node || !*node) throw ShortError(missing);
    return std::move(*node);
}

// Every attribute read through this helper fails with the same text.
std::string RequireValue(const XmlNode& element, const char* name) {
    return RequireAttribute(element, name, "unable to get date attribute");
}

// The theme's out or outext, refused when the paths made with it would leave the
// folder they belong in on the server.
std::string RequireNameBelowFolder(const XmlNode& render, const char* name, SiteRenderer& renderer) {
    std::string value = RequireValue(render, name);
    if (!PathBelowTop(value)) {
        renderer.LogLine(std::string("Refused the theme's ") + name + " " + value + ": it leaves the site's folder.");
        throw ShortError("theme path leaves the site");
    }
    return value;
}

}  // namespace

int SiteRenderer::RenderAll() {
    try {
        const char* const unreadable = "Unable to create XML parser object";
        XmlDocument theme;
        if (!LoadThemeFile("theme.xml", theme)) throw ShortError(unreadable);
        const XmlNode render = RequireNode(theme.node(), "theme/render", unreadable);
        // outext is checked before out, and either refusal aborts the whole render.
        const std::string outext = RequireNameBelowFolder(render, "outext", *this);
        const std::string out = RequireNameBelowFolder(render, "out", *this);

        // An index element that is absent (an empty node) skips the index page, but a failed query
        // raises.
        std::optional<XmlNode> index = render.selectSingleNode("index");
        if (!index) throw ShortError(unreadable);
        if (*index) {
            const std::string xsl = RequireValue(*index, "xsl");
            const std::string type = RequireNode(*index, "setting[@key ='type']", unreadable).text();
            ReportProgress("Rendering index...", 10);
            RenderIndex(xsl, out, outext, type);
        }
        // Once stopped, no later step runs and 1 is still returned. RSS and single pages have no
        // check between them.
        if (Stopped()) return 1;

        // The weekly node is read from render, while monthly and daily are read by absolute path
        // from the same document.
        const std::string weeklyXsl = RequireValue(RequireNode(render, "weekly", unreadable), "xsl");
        const std::string monthlyXsl = RequireValue(RequireNode(theme.node(), "theme/render/monthly", unreadable), "xsl");
        const std::string dailyXsl = RequireValue(RequireNode(theme.node(), "theme/render/daily", unreadable), "xsl");
        ReportProgress("Rendering weekly, monthly and daily...", 10);
        RenderDWM(dailyXsl, weeklyXsl, monthlyXsl, outext, out);
        if (Stopped()) return 1;

        ReportProgress("Rendering RSS...", 8);
        RenderRSS(outext);

        ReportProgress("Rendering single...", 10);
        RenderSingle(out, outext);
        if (Stopped()) return 1;

        ReportProgress("Rendering Theme images...", 10);
        std::optional<XmlNode> files = theme.selectSingleNode("theme/files");
        if (!files) throw ShortError(unreadable);
        QueueThemeFiles(*files);
    } catch (...) {
        leftOut.Theme();
        ShowOperationFailure("RenderAll");
    }
    return 1;
}

int SiteRenderer::QueueThemeFiles(const XmlNode& files) {
    if (settings->NewTheme != 1 || !files) return 1;
    std::optional<XmlNodeList> list = files.selectNodes("file");
    if (!list) throw ShortError("unable to get entry node");
    for (const XmlNode& file : *list) {
        const std::string destination = RequireAttribute(file, "destination", "unable to get destination attribute");
        const std::string name = file.text();
        // The local path comes from the name alone, the server path from destination plus name:
        // "images/" and "a.png" give "images/a.png". An empty result or a trailing "/" names no
        // file.
        const std::optional<std::string> local = PathBelowTop(name);
        const std::optional<std::string> remote = PathBelowTop(destination + name);
        if (!local || !remote || local->empty() || local->back() == '/') {
            LogLine("Skipped theme file " + name +
                    ": its path leaves the theme folder or the site, or names no file.");
            leftOut.ThemeFile();
            ShowSkippedFileOnce("QueueThemeFiles() The theme file " + name +
                                " leaves the theme folder or the site, or names no file. Such theme files are "
                                "skipped and named in the log.");
            continue;
        }
        // Appended at the back, behind the pages. The local file is the theme folder plus the
        // checked path, with date 0 and kept after upload.
        uploads.push_back({*remote, settings->StyleSheetDirPath + *local, 0, 0, settings->StyleSheetDirPath});
    }
    return 1;
}

}  // namespace pixtora
