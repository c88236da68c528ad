#pragma once

#include <libxml/tree.h>

#include <string_view>

namespace pixtora::xml_detail {

// A new text node, or CDATA section, of document holding text, in no tree yet. Raises
// std::bad_alloc when libxml2 runs out of memory: it may then give a node that lacks
// its text, and say nothing.
xmlNodePtr NewTextNode(xmlDocPtr document, std::string_view text, bool cdata = false);

}  // namespace pixtora::xml_detail
