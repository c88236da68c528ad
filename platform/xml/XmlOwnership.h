#pragma once

// The bookkeeping that lets node handles behave like counted references: a handle
// keeps its node's document alive, a node outside every tree lives as long as a handle
// refers to it or to one of its descendants, and a document is released with its last
// handle. One lock guards all of it, so documents can be read and their handles copied
// on any thread.

#include <libxml/tree.h>
#include <libxslt/xsltInternals.h>

#include <memory>
#include <string>

namespace pixtora::xml_detail {

struct DocumentFree {
    void operator()(xmlDocPtr document) const { xmlFreeDoc(document); }
};
// A libxml2 document that no handle knows of, freed with the pointer.
using OwnedDocument = std::unique_ptr<xmlDoc, DocumentFree>;

// Initialises libxml2 and libxslt once per process.
void InitialiseLibraries();

// Counts a new handle on node (an element, text, CDATA or document node).
void Retain(xmlNodePtr node);
// Drops a handle; frees what no handle and no tree holds any more.
void Release(xmlNodePtr node);

// Registers a document made by libxml2; hasDeclaration says whether its text began
// with an XML declaration, which save then writes again.
void RegisterDocument(xmlDocPtr document, bool hasDeclaration);
bool HasDeclaration(xmlDocPtr document);

// Registers a node that was just made and is in no tree.
void AdoptNew(xmlNodePtr node);
// Appends child as the last child of parent, moving it (and the handles on its
// subtree) from another document when needed. False when that is not possible. A move
// within one document's tree raises nothing.
bool AppendChild(xmlNodePtr parent, xmlNodePtr child);
// Takes child out of its tree; it then lives as long as a handle refers to it.
void Detach(xmlNodePtr child);
// Puts newChild in the place of oldChild, which leaves the tree.
bool Replace(xmlNodePtr newChild, xmlNodePtr oldChild);

// The compiled form of a stylesheet document, made on first use and kept with it. Its
// imports and includes are read from below readableFolder only (see StylesheetReads.h);
// a stylesheet that tried to read anything else does not compile.
xsltStylesheetPtr CompiledStylesheet(xmlDocPtr stylesheet, const std::string& readableFolder);

}  // namespace pixtora::xml_detail
