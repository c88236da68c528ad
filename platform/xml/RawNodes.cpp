/*
 * Makes text and CDATA nodes that fail loudly, and links a node in front of a sibling without
 * libxml2's text merging.
 */
#include "platform/xml/RawNodes.h"

#include <new>

namespace pixtora::xml_detail {

xmlNodePtr NewTextNode(xmlDocPtr document, std::string_view text, bool cdata) {
    const auto* bytes = reinterpret_cast<const xmlChar*>(text.data());
    const int length = static_cast<int>(text.size());
    xmlNodePtr node = cdata ? xmlNewCDataBlock(document, bytes, length) : xmlNewDocTextLen(document, bytes, length);
    // A node with no content for a non-empty text means libxml2 ran out of memory; for an empty
    // text, no content is accepted.
    if (node != nullptr && node->content == nullptr && !text.empty()) {
        xmlFreeNode(node);
        node = nullptr;
    }
    if (node == nullptr) throw std::bad_alloc();
    return node;
}

void LinkBefore(xmlNodePtr next, xmlNodePtr node) {
    node->parent = next->parent;
    node->prev = next->prev;
    node->next = next;
    if (next->prev != nullptr) {
        next->prev->next = node;
    } else {
        // Next was the first child, so the parent's children pointer moves to node; its last child
        // is still next.
        next->parent->children = node;
    }
    next->prev = node;
}

}  // namespace pixtora::xml_detail
