/*
 * Builds the entry elements the page stylesheets read, all created in builderDocument_.
 * BuildEntryElement does the work for an indexed entry. EntryNode wraps it with the thumbnail, and
 * CreateEntryNode does the same for a raw element it reads first. GetSingleEntryNode finds one
 * entry by its time and builds it without the thumbnail. CreateImageNode shapes one image source
 * in one of three ways.
 */
#include "platform/MessageBox.h"
#include "site/EntryPath.h"
#include "site/NodeQueries.h"
#include "site/SiteRenderer.h"
#include "store/EntryElement.h"
#include "store/Errors.h"
#include "store/OperationFailure.h"

namespace pixtora {

void SiteRenderer::BuildEntryElement(const std::string& outext, const std::string& out,
                                     const EntryIndex::Entry& indexed, bool withThumbnail, XmlNode& result) {
    const XmlNode& entry = indexed.node;
    const XmlDocument& document = builderDocument_;
    // result is set before any child is read, so when a later step raises, the caller's node holds
    // the part already built.
    result = document.createElement("entry");

    const std::string title = RequireChild(entry, "title", "unable to do xpath").text();
    AppendTextElement(result, document, "title", title);

    // Raises for an entry with a missing or unrepresentable date. This matters for
    // CreateEntryNode, whose elements are not filtered by the index.
    const std::tm& t = ShownTime(indexed);
    AppendTextElement(result, document, "date", FormatTime(t, settings->DateFormat));

    // Single and weekly pages end in a dot and outext, while monthly and daily pages end in out as
    // given. The two anchors carry no basePath.
    result.setAttribute("permalink", basePath + EntryPath(t, EntryPathKind::SinglePage) + "." + outext);
    result.setAttribute("permalink-m", basePath + EntryPath(t, EntryPathKind::MonthlyPage) + out);
    result.setAttribute("permalink-w", basePath + EntryPath(t, EntryPathKind::WeeklyPage) + "." + outext);
    result.setAttribute("permalink-d", basePath + EntryPath(t, EntryPathKind::DailyPage) + out);
    result.setAttribute("single-anchor", EntryPath(t, EntryPathKind::SingleAnchor));
    result.setAttribute("daily-anchor", EntryPath(t, EntryPathKind::DailyAnchor));

    // The caption's CDATA section becomes one ordinary text node: markup in it stays text.
    const std::string caption =
        RequireChild(entry, "caption", "unable to do xpath").text();
    AppendTextElement(result, document, "caption", caption);
    const std::string author = RequireChild(entry, "author", "unable to do xpath").text();
    AppendTextElement(result, document, "author", author);

    result.appendChild(CreateImageNode(entry, "default", "image", ImageNodeKind::SitePath));
    if (withThumbnail) result.appendChild(CreateImageNode(entry, "thumb", "image", ImageNodeKind::SitePath));
}

XmlNode SiteRenderer::CreateEntryNode(const std::string& outext, const std::string& out, const XmlNode& entry) {
    return EntryNode(outext, out, EntryIndex::Read(entry));
}

XmlNode SiteRenderer::EntryNode(const std::string& outext, const std::string& out, const EntryIndex::Entry& entry) {
    XmlNode element;
    BuildEntryElement(outext, out, entry, true, element);
    return element;
}

XmlNode SiteRenderer::CreateImageNode(const XmlNode& entry, const std::string& sourceType,
                                      const std::string& elementName, ImageNodeKind kind) {
    const XmlDocument& document = builderDocument_;
    const XmlNode source = FindImageSource(entry, sourceType);
    // A missing source and a source without a name raise different messages, which reach the
    // caller's error message.
    if (!source) throw ShortError("unable to do xpath");
    const std::string name = RequireAttribute(source, "name", "unable to get name attribute");

    XmlNode element = document.createElement(elementName);
    switch (kind) {
        // SitePath keeps the name under basePath and records the source type. Both URL kinds
        // prefix PixtoraURL, one as the element's text and the other as its src.
        case ImageNodeKind::SitePath:
            element.setAttribute("name", basePath + name);
            element.setAttribute("type", sourceType);
            break;
        case ImageNodeKind::UrlText:
            element.setText(settings->PixtoraURL + name);
            break;
        case ImageNodeKind::UrlSource:
            element.setAttribute("src", settings->PixtoraURL + name);
            break;
    }
    // Height and width are copied only when the source has them.
    if (std::optional<std::string> height = source.attribute("height")) element.setAttribute("height", *height);
    if (std::optional<std::string> width = source.attribute("width")) element.setAttribute("width", *width);
    return element;
}

XmlNode SiteRenderer::GetSingleEntryNode(CTime date, const std::string& outext, const std::string& out,
                                         const XmlDocument& log) {
    XmlNode element;
    try {
        const EntryIndex& index = Entries(log);
        std::optional<std::size_t> position;
        // A date of 0 picks the first kept entry in document order. Any other date must match a
        // key's text exactly as DateTimeText writes it.
        if (date == 0) {
            if (!index.entries().empty()) position = 0;
        } else {
            position = index.FindKey(DateTimeText(date));
        }
        if (!position) throw ShortError("unable to do xpath.");
        BuildEntryElement(outext, out, index.entries()[*position], false, element);
    } catch (const ShortError& error) {
        ShowMessage(error.what(), "Error");
    } catch (...) {
        ShowOperationFailure("GetSingleEntryNode");
    }
    // Errors are shown, not raised. The caller gets the element as built so far,
    // default-constructed when no entry was found.
    return element;
}

}  // namespace pixtora
