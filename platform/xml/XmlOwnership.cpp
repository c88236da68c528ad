#include "platform/xml/XmlOwnership.h"

#include <libexslt/exslt.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/xml/StylesheetReads.h"
#include "platform/xml/TransformWatch.h"

namespace pixtora::xml_detail {
namespace {

struct DocumentState {
    int handles = 0;
    bool hasDeclaration = false;
    // Nodes of this document that are in no tree; freed with the document.
    std::unordered_set<xmlNodePtr> detached;
    xsltStylesheetPtr stylesheet = nullptr;
    bool stylesheetTried = false;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<xmlDocPtr, DocumentState> documents;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

bool IsDocumentNode(xmlNodePtr node) {
    return node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
}

// The handles held on a node, kept in the node's field for application data, which
// neither libxml2 nor libxslt touches and which a copy of the node starts empty.
int HandlesOn(xmlNodePtr node) { return static_cast<int>(reinterpret_cast<std::intptr_t>(node->_private)); }

void SetHandlesOn(xmlNodePtr node, int handles) {
    node->_private = reinterpret_cast<void*>(static_cast<std::intptr_t>(handles));
}

// The handles held on node and every descendant (attributes never carry handles).
int HandlesInSubtree(xmlNodePtr node) {
    int count = 0;
    std::vector<xmlNodePtr> pending{node};
    while (!pending.empty()) {
        xmlNodePtr current = pending.back();
        pending.pop_back();
        count += HandlesOn(current);
        for (xmlNodePtr child = current->children; child != nullptr; child = child->next) {
            pending.push_back(child);
        }
    }
    return count;
}

void FreeDocument(Registry& registry, xmlDocPtr document) {
    auto found = registry.documents.find(document);
    if (found == registry.documents.end()) return;
    for (xmlNodePtr node : found->second.detached) xmlFreeNode(node);
    if (found->second.stylesheet != nullptr) xsltFreeStylesheet(found->second.stylesheet);
    registry.documents.erase(found);
    xmlFreeDoc(document);
}

void AddHandles(Registry& registry, xmlDocPtr document, int count) {
    if (count == 0) return;
    DocumentState& state = registry.documents[document];
    state.handles += count;
    if (count < 0 && state.handles == 0) FreeDocument(registry, document);
}

// Frees the tree-less subtree that holds node when nothing refers to it any more.
void FreeIfUnreachable(Registry& registry, xmlNodePtr node) {
    xmlNodePtr top = node;
    while (top->parent != nullptr) top = top->parent;
    if (IsDocumentNode(top) || HandlesOn(top) != 0) return;
    DocumentState& state = registry.documents[top->doc];
    if (state.detached.count(top) == 0 || HandlesInSubtree(top) != 0) return;
    state.detached.erase(top);
    xmlFreeNode(top);
}

void LinkLast(xmlNodePtr parent, xmlNodePtr child) {
    // Linked by hand: xmlAddChild would merge adjacent text nodes and free the child.
    child->parent = parent;
    child->next = nullptr;
    child->prev = parent->last;
    if (parent->last != nullptr) {
        parent->last->next = child;
    } else {
        parent->children = child;
    }
    parent->last = child;
}

bool Contains(xmlNodePtr ancestor, xmlNodePtr node) {
    for (xmlNodePtr current = node; current != nullptr; current = current->parent) {
        if (current == ancestor) return true;
    }
    return false;
}

// Moves a tree-less node into another document, with the handles on its subtree.
bool MoveToDocument(Registry& registry, xmlNodePtr node, xmlDocPtr target) {
    xmlDocPtr source = node->doc;
    if (source == target) return true;
    if (xmlDOMWrapAdoptNode(nullptr, source, node, target, nullptr, 0) != 0) return false;
    registry.documents[source].detached.erase(node);
    const int handles = HandlesInSubtree(node);
    AddHandles(registry, target, handles);
    AddHandles(registry, source, -handles);
    return true;
}

void DetachLocked(Registry& registry, xmlNodePtr child) {
    if (child->parent == nullptr) return;
    xmlUnlinkNode(child);
    registry.documents[child->doc].detached.insert(child);
}

void SilenceGenericErrors(void*, const char*, ...) {}

}  // namespace

void InitialiseLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        InstallTransformWatch();
        xmlInitParser();
        xsltInit();
        exsltRegisterAll();
        // Parse and stylesheet errors are reported through return values; the
        // libraries' own printing would only reach a terminal nobody watches. libxml2
        // keeps the printer per thread: the second call sets it for later threads.
        xmlSetGenericErrorFunc(nullptr, SilenceGenericErrors);
        xmlThrDefSetGenericErrorFunc(nullptr, SilenceGenericErrors);
        xsltSetGenericErrorFunc(nullptr, SilenceGenericErrors);
        InstallStylesheetGuards();
    });
}

void Retain(xmlNodePtr node) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (!IsDocumentNode(node)) SetHandlesOn(node, HandlesOn(node) + 1);
    ++registry.documents[node->doc].handles;
}

void Release(xmlNodePtr node) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    xmlDocPtr document = node->doc;
    if (!IsDocumentNode(node)) {
        const int handles = HandlesOn(node) - 1;
        SetHandlesOn(node, handles);
        if (handles == 0) FreeIfUnreachable(registry, node);
    }
    AddHandles(registry, document, -1);
}

void RegisterDocument(xmlDocPtr document, bool hasDeclaration) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.documents[document].hasDeclaration = hasDeclaration;
}

bool HasDeclaration(xmlDocPtr document) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.documents[document].hasDeclaration;
}

void AdoptNew(xmlNodePtr node) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.documents[node->doc].detached.insert(node);
}

bool AppendChild(xmlNodePtr parent, xmlNodePtr child) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (IsDocumentNode(child) || Contains(child, parent)) return false;
    if (IsDocumentNode(parent) && child->type == XML_ELEMENT_NODE &&
        xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(parent)) != nullptr) {
        return false;
    }
    if (child->parent != nullptr && child->doc == parent->doc) {
        // A move within one tree: nothing to account for, so nothing that can fail.
        xmlUnlinkNode(child);
        LinkLast(parent, child);
        return true;
    }
    DetachLocked(registry, child);
    if (!MoveToDocument(registry, child, parent->doc)) return false;
    registry.documents[parent->doc].detached.erase(child);
    LinkLast(parent, child);
    return true;
}

void Detach(xmlNodePtr child) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    DetachLocked(registry, child);
}

bool Replace(xmlNodePtr newChild, xmlNodePtr oldChild) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (oldChild->parent == nullptr || newChild == oldChild || IsDocumentNode(newChild) ||
        Contains(newChild, oldChild->parent)) {
        return false;
    }
    DetachLocked(registry, newChild);
    if (!MoveToDocument(registry, newChild, oldChild->doc)) return false;
    registry.documents[newChild->doc].detached.erase(newChild);
    xmlReplaceNode(oldChild, newChild);
    registry.documents[oldChild->doc].detached.insert(oldChild);
    return true;
}

xsltStylesheetPtr CompiledStylesheet(xmlDocPtr stylesheet, const std::string& readableFolder) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    DocumentState& state = registry.documents[stylesheet];
    if (!state.stylesheetTried) {
        state.stylesheetTried = true;
        // Imports and includes are read while compiling, as confined as a transformation.
        const StylesheetReadScope reads(readableFolder);
        // libxslt takes ownership of the document it compiles: give it a copy.
        xmlDocPtr copy = xmlCopyDoc(stylesheet, 1);
        if (copy != nullptr) {
            state.stylesheet = xsltParseStylesheetDoc(copy);
            if (state.stylesheet == nullptr) {
                xmlFreeDoc(copy);
            } else if (reads.refused()) {
                // A stylesheet that missed part of itself is no stylesheet.
                xsltFreeStylesheet(state.stylesheet);
                state.stylesheet = nullptr;
            } else {
                // Pages are always UTF-8, whatever encoding the stylesheet asks for.
                xmlFree(state.stylesheet->encoding);
                state.stylesheet->encoding = xmlStrdup(BAD_CAST "UTF-8");
            }
        }
    }
    return state.stylesheet;
}

}  // namespace pixtora::xml_detail
