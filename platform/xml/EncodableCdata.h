#pragma once

// A CDATA section cannot hold a character reference: libxml2 writes a character that the
// output encoding cannot hold as the literal text "&#...;" inside the section, which
// reads back as that text. Such characters have to stand outside the section, as text,
// which a save writes as character references.

#include "platform/xml/XmlOwnership.h"

namespace pixtora::xml_detail {

// A copy of document to be written in `encoding`, in which every CDATA section that holds
// characters the encoding cannot hold is cut into sections and texts: each such run of
// characters becomes a text between the sections. Empty when no section needs it, which
// is always the case for UTF-8.
OwnedDocument CopyWithEncodableCdata(xmlDocPtr document, const char* encoding);

}  // namespace pixtora::xml_detail
