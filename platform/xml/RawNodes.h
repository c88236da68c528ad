#pragma once

// libxml2 nodes made and linked directly by the service's own code, where libxml2's
// helpers would merge texts or fail in silence.

#include <libxml/tree.h>

#include <string_view>

namespace pixtora::xml_detail {

// A new text node, or CDATA section, of document holding text, in no tree yet. Raises
// std::bad_alloc when libxml2 runs out of memory: it may then give a node that lacks
// its text, and say nothing.
xmlNodePtr NewTextNode(xmlDocPtr document, std::string_view text, bool cdata = false);

// Links node, which is in no tree, in front of next, which is in one. Unlike libxml2's
// own insertion it never merges texts.
void LinkBefore(xmlNodePtr next, xmlNodePtr node);

}  // namespace pixtora::xml_detail
