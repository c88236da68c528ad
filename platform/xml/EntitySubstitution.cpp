#include "platform/xml/EntitySubstitution.h"

#include <libxml/entities.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/RawNodes.h"

namespace pixtora::xml_detail {
namespace {

// The bound on entity copies, as the parser sets it: the copies may be this many times
// the document's own text, or XML_MAX_TEXT_LENGTH bytes when that is more, and each copy
// counts a few bytes besides its text, so that many copies of a short entity count too.
constexpr std::size_t kAmplification = 10;
constexpr std::size_t kBytesPerCopy = 5;

std::string_view Content(xmlNodePtr node) {
    return node->content == nullptr ? std::string_view() : reinterpret_cast<const char*>(node->content);
}

bool IsPlainText(xmlNodePtr node) {
    return node != nullptr && node->type == XML_TEXT_NODE && node->name == xmlStringText;
}

bool DeclaresEntities(xmlDocPtr document) {
    return document->intSubset != nullptr && document->intSubset->entities != nullptr;
}

// Merges each run of adjacent texts below node into its first text, in one pass.
void MergeAdjacentTexts(xmlNodePtr node) {
    for (xmlNodePtr text = node->children; text != nullptr; text = text->next) {
        if (!IsPlainText(text) || !IsPlainText(text->next)) continue;
        std::string merged(Content(text));
        while (IsPlainText(text->next)) {
            xmlNodePtr next = text->next;
            merged.append(Content(next));
            xmlUnlinkNode(next);
            xmlFreeNode(next);
        }
        xmlNodeSetContentLen(text, reinterpret_cast<const xmlChar*>(merged.data()), static_cast<int>(merged.size()));
        if (text->content == nullptr && !merged.empty()) throw std::bad_alloc();
    }
}

class Substitution {
public:
    Substitution(xmlDocPtr document, std::size_t sourceBytes)
        : document_(document),
          limit_(std::max<std::size_t>(XML_MAX_TEXT_LENGTH, kAmplification * sourceBytes)) {}

    bool Run() {
        std::vector<xmlNodePtr> pending;
        for (xmlNodePtr child = document_->children; child != nullptr; child = child->next) {
            if (child->type == XML_ELEMENT_NODE) pending.push_back(child);
        }
        while (!pending.empty()) {
            xmlNodePtr element = pending.back();
            pending.pop_back();
            for (xmlAttrPtr attribute = element->properties; attribute != nullptr; attribute = attribute->next) {
                if (!SubstituteInAttribute(attribute)) return false;
            }
            if (!SubstituteInContent(element)) return false;
            for (xmlNodePtr child = element->children; child != nullptr; child = child->next) {
                if (child->type == XML_ELEMENT_NODE) pending.push_back(child);
            }
        }
        return true;
    }

private:
    // The entity a reference stands for when its content is to be substituted: an
    // internal one, whose content the parser has read.
    xmlEntityPtr Substitutable(xmlNodePtr node) const {
        if (node->type != XML_ENTITY_REF_NODE) return nullptr;
        xmlEntityPtr entity = xmlGetDocEntity(document_, node->name);
        if (entity == nullptr || entity->etype != XML_INTERNAL_GENERAL_ENTITY) return nullptr;
        return entity;
    }

    // The nodes the entity stands for. The parser builds them at the entity's first use in
    // content; when it met the entity first in an attribute's default value it builds
    // none, and they are made here from the entity's own text, as the parser makes them
    // for a use in an attribute value: such an entity holds no markup, since a default
    // value may hold none.
    xmlNodePtr NodesOf(xmlEntityPtr entity) const {
        if (entity->children != nullptr || entity->content == nullptr || entity->length <= 0) {
            return entity->children;
        }
        xmlNodePtr nodes = xmlStringGetNodeList(document_, entity->content);
        if (nodes == nullptr) throw std::bad_alloc();
        // The entity owns its nodes, as when the parser made them.
        entity->children = nodes;
        entity->owner = 1;
        for (xmlNodePtr node = nodes; node != nullptr; node = node->next) {
            node->parent = reinterpret_cast<xmlNodePtr>(entity);
            entity->last = node;
        }
        return nodes;
    }

    // Counts one copy of the entity; false once the copies pass the bound.
    bool Charge(xmlEntityPtr entity) {
        copied_ += static_cast<std::size_t>(std::max(entity->length, 0)) + kBytesPerCopy;
        return copied_ <= limit_;
    }

    // Appends the text of a node list as an attribute value reads it: texts, CDATA
    // content and the text of the entities referred to.
    bool AppendText(xmlNodePtr list, std::string& text) {
        for (xmlNodePtr node = list; node != nullptr; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                text.append(Content(node));
            } else if (xmlEntityPtr entity = Substitutable(node)) {
                if (!Charge(entity) || !AppendText(NodesOf(entity), text)) return false;
            }
        }
        return true;
    }

    bool HoldsReference(xmlNodePtr list) const {
        for (xmlNodePtr node = list; node != nullptr; node = node->next) {
            if (Substitutable(node) != nullptr) return true;
        }
        return false;
    }

    // Makes the attribute's value one text when it refers to entities.
    bool SubstituteInAttribute(xmlAttrPtr attribute) {
        if (!HoldsReference(attribute->children)) return true;
        std::string value;
        if (!AppendText(attribute->children, value)) return false;
        xmlFreeNodeList(attribute->children);
        attribute->children = nullptr;
        attribute->last = nullptr;
        if (value.empty()) return true;
        xmlNodePtr text = NewTextNode(document_, value);
        text->parent = reinterpret_cast<xmlNodePtr>(attribute);
        attribute->children = text;
        attribute->last = text;
        return true;
    }

    // Puts copies of the entity's nodes in the place of each reference among the
    // element's children; references among the copies are substituted in turn.
    bool SubstituteInContent(xmlNodePtr element) {
        bool substituted = false;
        xmlNodePtr child = element->children;
        while (child != nullptr) {
            xmlEntityPtr entity = Substitutable(child);
            if (entity == nullptr) {
                child = child->next;
                continue;
            }
            if (!Charge(entity)) return false;
            xmlNodePtr firstCopy = nullptr;
            for (xmlNodePtr part = NodesOf(entity); part != nullptr; part = part->next) {
                xmlNodePtr copy = xmlDocCopyNode(part, document_, 1);
                if (copy == nullptr) throw std::bad_alloc();
                // Linked by hand: libxml2's own insertion merges texts by copying the
                // whole text each time.
                LinkBefore(child, copy);
                if (firstCopy == nullptr) firstCopy = copy;
            }
            xmlNodePtr next = firstCopy != nullptr ? firstCopy : child->next;
            xmlUnlinkNode(child);
            xmlFreeNode(child);
            child = next;
            substituted = true;
        }
        if (substituted) MergeAdjacentTexts(element);
        return true;
    }

    xmlDocPtr document_;
    std::size_t limit_;
    std::size_t copied_ = 0;
};

}  // namespace

bool SubstituteEntities(xmlDocPtr document, std::size_t sourceBytes) {
    if (!DeclaresEntities(document)) return true;
    return Substitution(document, sourceBytes).Run();
}

bool RefersToUnreadEntities(xmlDocPtr document) {
    // Without a document type definition a reference to an entity is not well-formed.
    if (document->intSubset == nullptr) return false;
    std::vector<xmlNodePtr> pending;
    for (xmlNodePtr child = document->children; child != nullptr; child = child->next) pending.push_back(child);
    while (!pending.empty()) {
        xmlNodePtr node = pending.back();
        pending.pop_back();
        if (node->type == XML_ENTITY_REF_NODE) return true;
        if (node->type != XML_ELEMENT_NODE) continue;
        for (xmlAttrPtr attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
            for (xmlNodePtr part = attribute->children; part != nullptr; part = part->next) pending.push_back(part);
        }
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next) pending.push_back(child);
    }
    return false;
}

}  // namespace pixtora::xml_detail
