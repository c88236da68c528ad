#include "platform/xml/EncodableCdata.h"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/xml/RawNodes.h"
#include "platform/xml/Utf8.h"

namespace pixtora::xml_detail {
namespace {

// Which characters an encoding can hold, asked of iconv once per character.
class Repertoire {
public:
    explicit Repertoire(const char* encoding) : converter_(iconv_open(encoding, "UTF-8")) {}
    ~Repertoire() {
        if (Opened()) iconv_close(converter_);
    }
    Repertoire(const Repertoire&) = delete;
    Repertoire& operator=(const Repertoire&) = delete;

    // Whether the encoding holds the characters of ASCII that texts, markup and character
    // references are written with: tab, line feed, carriage return and the printable
    // ones. Not all do: ISO 646-FR, for one, has no "#".
    bool HoldsAscii() {
        for (char character = ' '; character < 0x7F; ++character) {
            if (!Converts(std::string_view(&character, 1))) return false;
        }
        return Converts("\t") && Converts("\n") && Converts("\r");
    }

    // Whether the encoding holds one character, given as UTF-8. ASCII counts as held: a
    // save writes only in encodings that hold it. An encoding iconv does not know holds
    // nothing more.
    bool Holds(std::string_view character) {
        if (static_cast<unsigned char>(character.front()) < 0x80) return true;
        if (!Opened()) return false;
        const auto [known, inserted] = known_.try_emplace(std::string(character), false);
        if (inserted) known->second = Converts(character);
        return known->second;
    }

    // Whether the encoding holds every character of a UTF-8 text.
    bool HoldsAll(std::string_view text) {
        for (std::size_t position = 0; position < text.size();) {
            const std::size_t length = CodePointLengthAt(text, position);
            if (!Holds(text.substr(position, length))) return false;
            position += length;
        }
        return true;
    }

    // Whether the encoding is one iconv knows, so that characters can be checked.
    bool Opened() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

private:
    bool Converts(std::string_view character) {
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(character.data());
        std::size_t inLeft = character.size();
        char out[32];
        char* outPosition = out;
        std::size_t outLeft = sizeof out;
        return iconv(converter_, &in, &inLeft, &outPosition, &outLeft) == 0 && inLeft == 0;
    }

    iconv_t converter_;
    std::unordered_map<std::string, bool> known_;
};

std::string_view Content(xmlNodePtr node) {
    return node->content == nullptr ? std::string_view() : reinterpret_cast<const char*>(node->content);
}

// The CDATA sections of a document.
std::vector<xmlNodePtr> CdataSections(xmlDocPtr document) {
    std::vector<xmlNodePtr> sections;
    std::vector<xmlNodePtr> pending{reinterpret_cast<xmlNodePtr>(document)};
    while (!pending.empty()) {
        xmlNodePtr node = pending.back();
        pending.pop_back();
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
            if (child->type == XML_CDATA_SECTION_NODE) sections.push_back(child);
            if (child->type == XML_ELEMENT_NODE) pending.push_back(child);
        }
    }
    return sections;
}

// Puts in the place of a section a section for each run of characters the encoding holds
// and a text for each run it does not.
void SplitSection(xmlNodePtr section, Repertoire& repertoire) {
    const std::string_view text = Content(section);
    for (std::size_t start = 0; start < text.size();) {
        const bool held = repertoire.Holds(text.substr(start, CodePointLengthAt(text, start)));
        std::size_t end = start;
        while (end < text.size()) {
            const std::size_t length = CodePointLengthAt(text, end);
            if (repertoire.Holds(text.substr(end, length)) != held) break;
            end += length;
        }
        LinkBefore(section, NewTextNode(section->doc, text.substr(start, end - start), held));
        start = end;
    }
    xmlUnlinkNode(section);
    xmlFreeNode(section);
}

bool IsUtf8(const char* encoding) { return strcasecmp(encoding, "UTF-8") == 0 || strcasecmp(encoding, "UTF8") == 0; }

bool Holds(Repertoire& repertoire, const xmlChar* text) {
    return text == nullptr || repertoire.HoldsAll(reinterpret_cast<const char*>(text));
}

// Whether the encoding holds the characters of a node that no reference may stand for:
// its name, the content of a comment or a processing instruction, the identifiers of
// a document type or an entity, and the names of namespace prefixes.
bool HoldsUnreferable(xmlNodePtr node, Repertoire& repertoire) {
    if (node->type != XML_TEXT_NODE && node->type != XML_CDATA_SECTION_NODE && !Holds(repertoire, node->name)) {
        return false;
    }
    switch (node->type) {
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            return Holds(repertoire, node->content);
        case XML_DTD_NODE: {
            const auto dtd = reinterpret_cast<xmlDtdPtr>(node);
            return Holds(repertoire, dtd->ExternalID) && Holds(repertoire, dtd->SystemID);
        }
        case XML_ENTITY_DECL: {
            const auto entity = reinterpret_cast<xmlEntityPtr>(node);
            return Holds(repertoire, entity->ExternalID) && Holds(repertoire, entity->SystemID);
        }
        case XML_ELEMENT_NODE:
            for (xmlNsPtr ns = node->nsDef; ns != nullptr; ns = ns->next) {
                if (!Holds(repertoire, ns->prefix)) return false;
            }
            if (node->ns != nullptr && !Holds(repertoire, node->ns->prefix)) return false;
            for (xmlAttrPtr attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
                if (!Holds(repertoire, attribute->name)) return false;
                if (attribute->ns != nullptr && !Holds(repertoire, attribute->ns->prefix)) return false;
            }
            return true;
        default:
            return true;
    }
}

}  // namespace

bool CanWriteIn(xmlDocPtr document, const char* encoding) {
    if (IsUtf8(encoding)) return true;
    Repertoire repertoire(encoding);
    if (!repertoire.Opened() || !repertoire.HoldsAscii()) return false;
    std::vector<xmlNodePtr> pending{reinterpret_cast<xmlNodePtr>(document)};
    while (!pending.empty()) {
        xmlNodePtr node = pending.back();
        pending.pop_back();
        if (node->type != XML_DOCUMENT_NODE && !HoldsUnreferable(node, repertoire)) return false;
        // The declarations of an entity hold its content as text, where references may
        // stand; what the entity stood for in content is in the tree already.
        if (node->type == XML_ENTITY_DECL) continue;
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next) pending.push_back(child);
    }
    return true;
}

OwnedDocument CopyWithEncodableCdata(xmlDocPtr document, const char* encoding) {
    if (IsUtf8(encoding)) return nullptr;
    Repertoire repertoire(encoding);
    const auto needsSplit = [&repertoire](xmlNodePtr section) { return !repertoire.HoldsAll(Content(section)); };
    const std::vector<xmlNodePtr> sections = CdataSections(document);
    if (std::none_of(sections.begin(), sections.end(), needsSplit)) return nullptr;
    OwnedDocument copy(xmlCopyDoc(document, 1));
    if (!copy) throw std::bad_alloc();
    for (xmlNodePtr section : CdataSections(copy.get())) {
        if (needsSplit(section)) SplitSection(section, repertoire);
    }
    return copy;
}

}  // namespace pixtora::xml_detail
