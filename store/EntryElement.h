#pragma once

#include <string>
#include <string_view>

#include "store/LogEntry.h"
#include "platform/xml/XmlDocument.h"

namespace pixtora {

// The query that selects the entries whose key is the given text, whatever characters
// it holds.
std::string EntryKeyQuery(const std::string& key);

// The key the entry is stored under: the key it was read with, or for a new entry the
// DateTimeText of its date.
std::string KeyOf(const LogEntry& entry);

// A new entry element of document for the record under the key, in no tree yet: the date
// attribute, caption (CDATA), title, cameramake, author and the image's two sources.
XmlNode BuildEntryElement(const XmlDocument& document, const LogEntry& entry, const std::string& key);

// Whether the element is, node for node, what BuildEntryElement makes of the entry under
// that key, so that a save writes the same bytes for it as for a new one built from it.
bool IsBuiltForm(const XmlNode& element, const LogEntry& entry, const std::string& key);

// Fills entry from an entry element: the key, the date as its columns give it (0 where
// they name no time this zone can hold), the four texts and the image fields found.
// Every part the element has is read; then the first that could not be raises
// ShortError with the reading's messages.
void ReadEntryElement(const XmlNode& element, LogEntry& entry);

// Puts the text into the entry element's title (as text) or caption (as CDATA sections,
// as BuildEntryElement writes it), adding the child at the end when the element lacks
// it; the element's other parts stay as they are.
void SetEntryText(const XmlDocument& document, XmlNode& element, EntryText field, const std::string& text);

// The first src element of the entry's image with this type, or an empty handle.
XmlNode FindImageSource(const XmlNode& entry, std::string_view type);

}  // namespace pixtora
