#pragma once

// How the XML service turns text into a tree. Every document it loads, and every file a
// theme's stylesheet reads, is parsed here, the same way: nothing else is read on its
// behalf (no external entity, no document type definition, nothing from the network),
// and its entities are substituted once, under a bound, right after parsing. The
// documents made here are plain libxml2 documents that no handle knows of yet.

#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace pixtora::xml_detail {

// Parses a text with the parser options asked for, less those that read other resources,
// substitute entities on every copy or lift the parser's limits. Null when the text is
// not well-formed or its entities would expand beyond the bound.
xmlDocPtr ParseText(std::string_view text, int options);

// As ParseText, from an open file, read piece by piece from where it stands so that its
// text is never held whole beside the tree. address is the document's URL, against which
// its relative references resolve. Names are kept in dictionary when one is given, as
// libxslt expects of the documents it loads; the document holds a reference to it.
xmlDocPtr ParseOpenFile(int fd, const std::string& address, int options, xmlDictPtr dictionary = nullptr);

}  // namespace pixtora::xml_detail
