#include "platform/xml/EncodableCdata.h"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

    // Whether the encoding holds one character, given as UTF-8. ASCII always is: an XML
    // declaration is written in it. An encoding iconv does not know holds nothing more.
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

private:
    bool Opened() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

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

void LinkBefore(xmlNodePtr next, xmlNodePtr node) {
    node->parent = next->parent;
    node->prev = next->prev;
    node->next = next;
    if (next->prev != nullptr) {
        next->prev->next = node;
    } else {
        next->parent->children = node;
    }
    next->prev = node;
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
        const auto* run = reinterpret_cast<const xmlChar*>(text.data() + start);
        const int size = static_cast<int>(end - start);
        xmlNodePtr piece = held ? xmlNewCDataBlock(section->doc, run, size) : xmlNewDocTextLen(section->doc, run, size);
        if (piece == nullptr) throw std::bad_alloc();
        LinkBefore(section, piece);
        start = end;
    }
    xmlUnlinkNode(section);
    xmlFreeNode(section);
}

bool IsUtf8(const char* encoding) { return strcasecmp(encoding, "UTF-8") == 0 || strcasecmp(encoding, "UTF8") == 0; }

}  // namespace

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
