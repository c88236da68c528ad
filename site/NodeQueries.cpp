#include "site/NodeQueries.h"

#include "store/Errors.h"

namespace pixtora {

XmlNode SelectFirst(const XmlNode& from, const std::string& query, const char* queryFailed, const char* missing) {
    std::optional<XmlNode> found = from.selectSingleNode(query);
    if (!found) throw ShortError(queryFailed);
    if (!*found) throw ShortError(missing);
    return std::move(*found);
}

std::string RequireAttribute(const XmlNode& element, const char* name, const char* missing) {
    std::optional<std::string> value = element.attribute(name);
    if (!value) throw ShortError(missing);
    return std::move(*value);
}

XmlNode AppendTextElement(XmlNode& parent, const XmlDocument& document, const char* name, const std::string& text) {
    XmlNode element = document.createElement(name);
    element.setText(text);
    return parent.appendChild(std::move(element));
}

}  // namespace pixtora
