#include <string_view>

#include "site/NodeQueries.h"
#include "site/SiteRenderer.h"
#include "store/Errors.h"
#include "store/OperationFailure.h"

namespace pixtora {
namespace {

// The first node the query selects; raises ShortError(missing) when there is none or
// the query fails.
XmlNode RequireNode(const XmlNode& from, const std::string& query, const char* missing) {
    std::optional<XmlNode> node = from.selectSingleNode(query);
    if (!node || !*node) throw ShortError(missing);
    return std::move(*node);
}

std::string RequireValue(const XmlNode& element, const char* name) {
    return RequireAttribute(element, name, "unable to get date attribute");
}

// Whether a path taken from a theme stays below the folder it is joined to: relative,
// and without a ".." step. A theme could otherwise have any file of the user's
// uploaded to the public site, or placed outside the site's folder on the server.
bool StaysInside(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

int SiteRenderer::RenderAll() {
    try {
        const char* const unreadable = "Unable to create XML parser object";
        XmlDocument theme;
        if (!theme.load(settings->StyleSheetDirPath + "theme.xml")) throw ShortError(unreadable);
        const XmlNode render = RequireNode(theme.node(), "theme/render", unreadable);
        const std::string outext = RequireValue(render, "outext");
        const std::string out = RequireValue(render, "out");

        std::optional<XmlNode> index = render.selectSingleNode("index");
        if (!index) throw ShortError(unreadable);
        if (*index) {
            const std::string xsl = RequireValue(*index, "xsl");
            const std::string type = RequireNode(*index, "setting[@key ='type']", unreadable).text();
            ReportProgress("Rendering index...", 10);
            RenderIndex(xsl, out, outext, type);
        }

        const std::string weeklyXsl = RequireValue(RequireNode(render, "weekly", unreadable), "xsl");
        const std::string monthlyXsl = RequireValue(RequireNode(theme.node(), "theme/render/monthly", unreadable), "xsl");
        const std::string dailyXsl = RequireValue(RequireNode(theme.node(), "theme/render/daily", unreadable), "xsl");
        ReportProgress("Rendering weekly, monthly and daily...", 10);
        RenderDWM(dailyXsl, weeklyXsl, monthlyXsl, outext, out);

        ReportProgress("Rendering RSS...", 8);
        RenderRSS(outext);

        ReportProgress("Rendering single...", 10);
        RenderSingle(out, outext);

        ReportProgress("Rendering Theme images...", 10);
        std::optional<XmlNode> files = theme.selectSingleNode("theme/files");
        if (!files) throw ShortError(unreadable);
        QueueThemeFiles(*files);
    } catch (...) {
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
        if (!StaysInside(name) || !StaysInside(destination + name)) {
            LogLine("Skipped theme file " + name + ": its path leaves the theme folder or the site.");
            continue;
        }
        uploads.push_back({destination + name, settings->StyleSheetDirPath + name, 0, 0});
    }
    return 1;
}

}  // namespace pixtora
