#pragma once

// A document parsed without entity substitution holds a reference node for each use of
// an entity, and every read of a text or an attribute value expands those references
// anew; a small file of many references to one entity then costs minutes and gigabytes
// on every read. The loader substitutes the entities once instead, right after parsing,
// so that a read costs what its text costs.

#include <libxml/tree.h>

#include <cstddef>

namespace pixtora::xml_detail {

// Replaces each reference to an internal entity in the content and the attribute values
// of a freshly parsed document by what the entity stands for: copies of its nodes in
// content, its text in attribute values, adjacent texts merged into one. References to
// external entities stay as they are and are never read. Documents that declare no
// entity are left alone at no cost.
//
// The copies are bounded as the parser bounds the entity text it copies: in all at most
// ten times the size of the document's own text, or 10,000,000 bytes when that is more.
// False when the substitution would pass that bound; the document is then partly
// substituted and is to be discarded.
bool SubstituteEntities(xmlDocPtr document, std::size_t sourceBytes);

// Whether a substituted document still refers to an entity whose text it does not hold:
// an external one, or one declared only in a document type definition that was not read.
bool RefersToUnreadEntities(xmlDocPtr document);

}  // namespace pixtora::xml_detail
