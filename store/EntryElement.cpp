#include "store/EntryElement.h"

#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "store/DateTime.h"
#include "store/Errors.h"

namespace pixtora {
namespace {

// A CDATA section cannot hold "]]>": the caption is cut after each "]]" of it, and
// the sections together read back as the caption.
std::vector<std::string_view> CaptionSections(std::string_view text) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    for (std::size_t end = text.find("]]>"); end != std::string_view::npos; end = text.find("]]>", end + 2)) {
        sections.push_back(text.substr(start, end + 2 - start));
        start = end + 2;
    }
    sections.push_back(text.substr(start));
    return sections;
}

void AppendCaptionSections(const XmlDocument& document, XmlNode& caption, const std::string& text) {
    for (const std::string_view section : CaptionSections(text)) {
        caption.appendChild(document.createCDATASection(section));
    }
}

// The attributes AppendSource sets: the type and the name, and the size when one of its
// sides is above 0.
struct SourceAttributes {
    SourceAttributes(const char* type, const std::string& name, std::int32_t height, std::int32_t width)
        : height(std::to_string(height)), width(std::to_string(width)) {
        list = {{"type", type}, {"name", name}};
        if (height > 0 || width > 0) list.insert(list.end(), {{"height", this->height}, {"width", this->width}});
    }
    SourceAttributes(const SourceAttributes&) = delete;
    SourceAttributes& operator=(const SourceAttributes&) = delete;

    std::string height;
    std::string width;
    std::vector<std::pair<std::string_view, std::string_view>> list;
};

void AppendSource(const XmlDocument& document, XmlNode& image, const char* type, const std::string& name,
                  std::int32_t height, std::int32_t width) {
    XmlNode source = image.appendChild(document.createElement("src"));
    const SourceAttributes attributes(type, name, height, width);
    for (const auto& [attribute, value] : attributes.list) source.setAttribute(attribute, value);
}

void AppendTextElement(const XmlDocument& document, XmlNode& entry, const char* name, const std::string& text) {
    entry.appendChild(document.createElement(name)).setText(text);
}

void ReadSource(const XmlNode& source, std::string& name, std::int32_t& height, std::int32_t& width) {
    if (!source) return;
    if (std::optional<std::string> value = source.attribute("name")) name = *value;
    if (std::optional<std::string> value = source.attribute("height")) height = std::atoi(value->c_str());
    if (std::optional<std::string> value = source.attribute("width")) width = std::atoi(value->c_str());
}

// Whether node is a plain element with this name and no attributes.
bool IsBareElement(const XmlNode& node, std::string_view name) {
    return node.isPlainElement() && node.name() == name && node.hasAttributes({});
}

// Whether the element holds what setText gives it: nothing for an empty text, one text
// node otherwise.
bool HoldsText(const XmlNode& element, const std::string& text) {
    const XmlNode child = element.firstChild();
    if (text.empty()) return !child;
    return child.kind() == XmlNodeKind::Text && !child.nextSibling() && child.text() == text;
}

// Whether the caption holds the sections AppendCaptionSections makes of the text, or
// the whole text in one section, as a parser reads those sections back: a save writes
// both alike, cutting a section after each "]]" of a "]]>".
bool HoldsCaptionSections(const XmlNode& caption, std::string_view text) {
    const XmlNode first = caption.firstChild();
    if (first.kind() == XmlNodeKind::CDATASection && !first.nextSibling() && first.text() == text) return true;
    XmlNode section = first;
    for (const std::string_view expected : CaptionSections(text)) {
        if (section.kind() != XmlNodeKind::CDATASection || section.text() != expected) return false;
        section = section.nextSibling();
    }
    return !section;
}

bool IsBuiltSource(const XmlNode& source, const char* type, const std::string& name, std::int32_t height,
                   std::int32_t width) {
    return source.isPlainElement() && source.name() == "src" && !source.firstChild() &&
           source.hasAttributes(SourceAttributes(type, name, height, width).list);
}

// The text as a literal of the query language, so that no text can change what a query
// selects: in double quotes, in single quotes when it holds a double quote, and joined
// with concat() when it holds both.
std::string QueryLiteral(std::string_view text) {
    if (text.find('"') == std::string_view::npos) return "\"" + std::string(text) + "\"";
    if (text.find('\'') == std::string_view::npos) return "'" + std::string(text) + "'";
    std::string joined = "concat(";
    for (std::size_t start = 0;;) {
        const std::size_t quote = text.find('"', start);
        joined += "\"" + std::string(text.substr(start, quote - start)) + "\"";
        if (quote == std::string_view::npos) break;
        joined += ", '\"', ";
        start = quote + 1;
    }
    return joined + ")";
}

}  // namespace

std::string EntryKeyQuery(const std::string& key) { return "log/entry[@date = " + QueryLiteral(key) + "]"; }

std::string KeyOf(const LogEntry& entry) { return entry.key.empty() ? DateTimeText(entry.date) : entry.key; }

XmlNode BuildEntryElement(const XmlDocument& document, const LogEntry& entry, const std::string& key) {
    XmlNode element = document.createElement("entry");
    element.setAttribute("date", key);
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
    entry.key = *date;
    entry.date = TimeFromColumns(*date).value_or(0);
    // Every part the element has is read, so that an entry of a log edited by hand shows
    // what it holds; the first part that cannot be read is reported afterwards.
    std::exception_ptr failure;
    const auto readText = [&element, &failure](const char* name, std::string& field) {
        if (const XmlNode child = element.childElement(name)) {
            field = child.text();
        } else if (!failure) {
            failure = std::make_exception_ptr(ShortError("Unable to do xpath"));
        }
    };
    readText("author", entry.author);
    readText("caption", entry.caption);
    readText("cameramake", entry.cameraMake);
    readText("title", entry.title);
    ReadSource(FindImageSource(element, "default"), entry.imageName, entry.imageHeight, entry.imageWidth);
    ReadSource(FindImageSource(element, "thumb"), entry.thumbName, entry.thumbHeight, entry.thumbWidth);
    if (failure) std::rethrow_exception(failure);
}

void SetEntryText(const XmlDocument& document, XmlNode& element, EntryText field, const std::string& text) {
    const char* name = field == EntryText::Title ? "title" : "caption";
    XmlNode child = element.childElement(name);
    if (!child) child = element.appendChild(document.createElement(name));
    if (field == EntryText::Title) {
        child.setText(text);
        return;
    }
    while (const XmlNode section = child.firstChild()) child.removeChild(section);
    AppendCaptionSections(document, child, text);
}

bool IsBuiltForm(const XmlNode& element, const LogEntry& entry, const std::string& key) {
    if (!element.isPlainElement() || element.name() != "entry") return false;
    if (!element.hasAttributes({{"date", key}})) return false;
    const XmlNode caption = element.firstChild();
    if (!IsBareElement(caption, "caption") || !HoldsCaptionSections(caption, entry.caption)) return false;
    const XmlNode title = caption.nextSibling();
    if (!IsBareElement(title, "title") || !HoldsText(title, entry.title)) return false;
    const XmlNode cameraMake = title.nextSibling();
    if (!IsBareElement(cameraMake, "cameramake") || !HoldsText(cameraMake, entry.cameraMake)) return false;
    const XmlNode author = cameraMake.nextSibling();
    if (!IsBareElement(author, "author") || !HoldsText(author, entry.author)) return false;
    const XmlNode image = author.nextSibling();
    if (!IsBareElement(image, "image") || image.nextSibling()) return false;
    const XmlNode main = image.firstChild();
    if (!IsBuiltSource(main, "default", entry.imageName, entry.imageHeight, entry.imageWidth)) return false;
    const XmlNode thumb = main.nextSibling();
    return IsBuiltSource(thumb, "thumb", entry.thumbName, entry.thumbHeight, entry.thumbWidth) && !thumb.nextSibling();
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
