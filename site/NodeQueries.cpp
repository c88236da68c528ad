#include "site/NodeQueries.h"

#include "store/Errors.h"

namespace pixtora {

// The entries' children are read for every page, so they are found by walking the
// children instead of evaluating a path query each time.
XmlNode FirstChildElement(const XmlNode& parent, std::string_view name) {
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling()) {
        if (child.isElement() && child.name() == name) return child;
    }
    return {};
}

XmlNode RequireChild(const XmlNode& parent, std::string_view name, const char* missing) {
    XmlNode child = FirstChildElement(parent, name);
    if (!child) throw ShortError(missing);
    return child;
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
