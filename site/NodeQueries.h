#pragma once

#include <string>
#include <string_view>

#include "platform/xml/XmlDocument.h"

namespace pixtora {

// The first child element of `parent` with this name, as the query "name" selects it;
// an empty handle when there is none.
XmlNode FirstChildElement(const XmlNode& parent, std::string_view name);

// The first child element with this name; raises ShortError(missing) when there is none.
XmlNode RequireChild(const XmlNode& parent, std::string_view name, const char* missing);

// The attribute's text; raises ShortError(missing) when the element has none.
std::string RequireAttribute(const XmlNode& element, const char* name, const char* missing);

// Creates an element with a text in the document of `parent` and appends it.
XmlNode AppendTextElement(XmlNode& parent, const XmlDocument& document, const char* name, const std::string& text);

}  // namespace pixtora
