#pragma once

// A log is saved in the encoding it declares, with each character that encoding cannot
// hold written as a character reference. That is sound only where the save can check
// each character against the encoding, and only where a reference may stand: in text
// and attribute values. A CDATA section cannot hold a character reference: libxml2
// writes a character that the output encoding cannot hold as the literal text "&#...;"
// inside the section, which reads back as that text. Such characters have to stand
// outside the section, as text, which a save writes as character references.

#include "platform/xml/XmlOwnership.h"

namespace pixtora::xml_detail {

// Whether a save can write document in `encoding` without losing a character: always
// for UTF-8; for another encoding only when the save knows it well enough to check each
// character against it (names libxml2 opens through other converters, such as
// "Latin-1", it does not), the encoding holds the ASCII that markup and character
// references are written with, and every character that no reference may stand for (in
// names, comments, processing instructions and the document type) is one it holds.
bool CanWriteIn(xmlDocPtr document, const char* encoding);

// A copy of document to be written in `encoding`, in which every CDATA section that holds
// characters the encoding cannot hold is cut into sections and texts: each such run of
// characters becomes a text between the sections. Empty when no section needs it, which
// is always the case for UTF-8.
OwnedDocument CopyWithEncodableCdata(xmlDocPtr document, const char* encoding);

}  // namespace pixtora::xml_detail
