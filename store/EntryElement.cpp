#include "store/EntryElement.h"

#include <cstdlib>
#include <optional>

#include "store/DateTime.h"
#include "store/Errors.h"

namespace pixtora {
namespace {

// A CDATA section cannot hold "]]>": the caption is cut after each "]]" of it, and
// the sections together read back as the caption.
void AppendCaptionSections(const XmlDocument& document, XmlNode& caption, const std::string& text) {
    std::size_t start = 0;
    for (std::size_t end = text.find("]]>"); end != std::string::npos; end = text.find("]]>", end + 2)) {
        caption.appendChild(document.createCDATASection(text.substr(start, end + 2 - start)));
        start = end + 2;
    }
    caption.appendChild(document.createCDATASection(text.substr(start)));
}

void AppendSource(const XmlDocument& document, XmlNode& image, const char* type, const std::string& name,
                  std::int32_t height, std::int32_t width) {
    XmlNode source = image.appendChild(document.createElement("src"));
    source.setAttribute("type", type);
    source.setAttribute("name", name);
    if (height > 0 || width > 0) {
        source.setAttribute("height", height);
        source.setAttribute("width", width);
    }
}

void AppendTextElement(const XmlDocument& document, XmlNode& entry, const char* name, const std::string& text) {
    entry.appendChild(document.createElement(name)).setText(text);
}

std::string ChildText(const XmlNode& element, const char* name) {
    const XmlNode child = element.childElement(name);
    if (!child) throw ShortError("Unable to do xpath");
    return child.text();
}

void ReadSource(const XmlNode& source, std::string& name, std::int32_t& height, std::int32_t& width) {
    if (!source) return;
    if (std::optional<std::string> value = source.attribute("name")) name = *value;
    if (std::optional<std::string> value = source.attribute("height")) height = std::atoi(value->c_str());
    if (std::optional<std::string> value = source.attribute("width")) width = std::atoi(value->c_str());
}

}  // namespace

std::string EntryKeyQuery(const std::string& key) { return "log/entry[@date = \"" + key + "\"]"; }

XmlNode BuildEntryElement(const XmlDocument& document, const LogEntry& entry) {
    XmlNode element = document.createElement("entry");
    element.setAttribute("date", DateTimeText(entry.date));
    XmlNode caption = element.appendChild(document.createElement("caption"));
    AppendCaptionSections(document, caption, entry.caption);
    AppendTextElement(document, element, "title", entry.title);
    AppendTextElement(document, element, "cameramake", entry.cameraMake);
    AppendTextElement(document, element, "author", entry.author);
    XmlNode image = element.appendChild(document.createElement("image"));
    AppendSource(document, image, "default", entry.imageName, entry.imageHeight, entry.imageWidth);
    AppendSource(document, image, "thumb", entry.thumbName, entry.thumbHeight, entry.thumbWidth);
    return element;
}

void ReadEntryElement(const XmlNode& element, LogEntry& entry) {
    const std::optional<std::string> date = element.attribute("date");
    if (!date) throw ShortError("unable to get date attribute");
    entry.date = MakeTimeFromColumns(*date);
    entry.author = ChildText(element, "author");
    entry.caption = ChildText(element, "caption");
    entry.cameraMake = ChildText(element, "cameramake");
    entry.title = ChildText(element, "title");
    ReadSource(FindImageSource(element, "default"), entry.imageName, entry.imageHeight, entry.imageWidth);
    ReadSource(FindImageSource(element, "thumb"), entry.thumbName, entry.thumbHeight, entry.thumbWidth);
}

XmlNode FindImageSource(const XmlNode& entry, std::string_view type) {
    for (XmlNode image = entry.firstChild(); image; image = image.nextSibling()) {
        if (!image.isElement() || image.name() != "image") continue;
        for (XmlNode source = image.firstChild(); source; source = source.nextSibling()) {
            if (source.isElement() && source.name() == "src" && source.attribute("type") == type) return source;
        }
    }
    return {};
}

}  // namespace pixtora
