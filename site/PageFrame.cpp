/*
 * Loads stylesheets and theme files from the stylesheet directory, builds the page skeleton every
 * renderer fills, and publishes finished pages. A renderer calls NewPage, appends its own nodes,
 * and then calls PublishPage. PublishPage transforms the page, writes it to the output directory
 * and queues it for upload. Stopped is checked before and after the transformation, so a stopped
 * publish writes and queues nothing more.
 */
#include "platform/MessageBox.h"
#include "platform/ReadableFile.h"
#include "site/NodeQueries.h"
#include "site/PageWriter.h"
#include "site/SiteRenderer.h"
#include "store/Errors.h"

namespace pixtora {

bool SiteRenderer::LoadThemeFile(const std::string& name, XmlDocument& document) {
    const ReadableFile file = ReadableFile::OpenBelow(settings->StyleSheetDirPath, name);
    // A refused file is named in the log; the load's own result still decides the return value.
    if (!file) LogLine(file.refusalLine());
    return document.load(file);
}

XmlDocument SiteRenderer::LoadStylesheet(const std::string& fileName) {
    XmlDocument stylesheet;
    // Thrown so that the calling Render method's catch records its pages as left out.
    if (!LoadThemeFile(fileName, stylesheet)) throw ShortError("Unable to load XSL stylesheet into the parser");
    return stylesheet;
}

XmlDocument SiteRenderer::NewPage(bool descriptionLast) const {
    XmlDocument page;
    XmlNode root = page.appendChild(page.createElement("page"));
    AppendTextElement(root, page, "title", settings->PixtoraTitle);
    // The children are title, description, basepath and homepage, in that order; with
    // descriptionLast the description moves to the end.
    if (!descriptionLast) AppendTextElement(root, page, "description", settings->PixtoraDescription);
    AppendTextElement(root, page, "basepath", basePath);
    AppendTextElement(root, page, "homepage", settings->PixtoraURL);
    if (descriptionLast) AppendTextElement(root, page, "description", settings->PixtoraDescription);
    return page;
}

// Without a dialog a publish never stops; with one, it stops as soon as Running no longer gives 1.
bool SiteRenderer::Stopped() const { return dialog != nullptr && dialog->Running() != 1; }

void SiteRenderer::PublishPage(const XmlDocument& page, const XmlDocument& stylesheet, const PageOutput& output) {
    if (Stopped()) return;
    TransformLimits limits = transformLimits;
    // A per-call copy of the limits, so the transformation can break off when the user stops
    // without transformTimits' shared value being altered.
    if (dialog != nullptr) limits.keepRunning = [this] { return !Stopped(); };
    const std::optional<std::string> text = page.transformNode(stylesheet, settings->StyleSheetDirPath, limits);
    // A transformation cut short by a stop may give a partial page, so nothing is written.
    if (Stopped()) return;
    if (!text || text->empty()) {
        // An empty page must never replace a good one on the server.
        LogLine("Skipped " + output.remotePath + ": the stylesheet " + output.stylesheetName + " gave no page.");
        leftOut.Page();
        // The insert succeeds only the first time a kind fails, so a message box appears once per
        // page kind; later failures of that kind are only logged.
        if (failedKinds_.insert(output.kind).second) {
            ShowMessage(std::string(output.operation) + "() The stylesheet " + output.stylesheetName +
                            " gave no page for " + output.remotePath +
                            ". The pages it cannot make are skipped and named in the log.",
                        "Error");
        }
        return;
    }
    const std::string localPath = settings->OutputDirPath + output.localName;
    WritePageFile(localPath, *text);
    // The upload is queued only after the write; WritePageFile removes a file it could not write
    // whole.
    uploads.push_back({output.remotePath, localPath, output.deleteAfterUpload, 0, settings->OutputDirPath});
}

}  // namespace pixtora
