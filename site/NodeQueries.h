#pragma once

#include <string>

#include "store/XmlDocument.h"

namespace pixtora {

// The first node the query selects from `from`: raises ShortError(queryFailed) when the
// query fails and ShortError(missing) when it selects nothing.
XmlNode SelectFirst(const XmlNode& from, const std::string& query, const char* queryFailed, const char* missing);

// The attribute's text; raises ShortError(missing) when the element has none.
std::string RequireAttribute(const XmlNode& element, const char* name, const char* missing);

// Creates an element with a text in the document of `parent` and appends it.
XmlNode AppendTextElement(XmlNode& parent, const XmlDocument& document, const char* name, const std::string& text);

}  // namespace pixtora
