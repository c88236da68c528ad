#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace pixtora {

class ReadableFile;
class XmlDocument;
class XmlNode;

// What kind of node a handle holds.
enum class XmlNodeKind { Element, Text, CDATASection, Other };

// The nodes a path query selected, in document order. The list holds its nodes, so it
// stays complete while they are removed from the document.
using XmlNodeList = std::vector<XmlNode>;

// A light handle to a node of an XML document, copied freely and possibly empty. A
// handle keeps the node, and the document that holds it, alive. A node that is in no
// tree and has no handle left is released.
class XmlNode {
public:
    // The empty handle: no node.
    XmlNode() = default;
    XmlNode(const XmlNode& other);
    XmlNode(XmlNode&& other) noexcept;
    XmlNode& operator=(XmlNode other) noexcept;
    ~XmlNode();

    // True when the handle holds a node.
    explicit operator bool() const { return node_ != nullptr; }
    // True when both handles hold the same node.
    bool operator==(const XmlNode& other) const { return node_ == other.node_; }

    // True for an element node.
    bool isElement() const;
    // The node's kind; Other for the empty handle.
    XmlNodeKind kind() const;
    // True for an element that a save writes exactly as its name, attributes and
    // children say: neither it nor its attributes are in a namespace, it declares none,
    // and no attribute value holds an entity reference.
    bool isPlainElement() const;
    // Whether the element's attributes are exactly these names and values, in this order.
    bool hasAttributes(const std::vector<std::pair<std::string_view, std::string_view>>& expected) const;
    // The element's name as created, prefix included ("pb:thumb").
    std::string name() const;
    // All text below the node, CDATA content included.
    std::string text() const;
    // Replaces the node's content with one text node; markup characters stay text.
    // Characters a document cannot hold are left out (see XmlSafeText), here and in
    // attribute values and CDATA sections, so that every saved document reads back.
    void setText(std::string_view text);
    // The node's markup, as a document save writes it.
    std::string xml() const;

    // The attribute's text, or nothing when the element has no such attribute.
    std::optional<std::string> attribute(std::string_view name) const;
    // Sets an attribute; new attributes follow the ones set before.
    void setAttribute(std::string_view name, std::string_view value);
    // Sets an attribute to the decimal text of a number.
    void setAttribute(std::string_view name, std::int32_t value);

    // Appends child as the last child; a node of another document moves into this
    // one. Appending the empty handle does nothing. Returns the child.
    XmlNode appendChild(XmlNode child);
    // Puts newChild in oldChild's place; returns oldChild, now outside the tree.
    XmlNode replaceChild(XmlNode newChild, XmlNode oldChild);
    // Takes child out of the tree and returns it.
    XmlNode removeChild(XmlNode child);
    // A copy outside the tree: the node alone, or with all its descendants.
    XmlNode cloneNode(bool deep) const;

    // The parent, the first child and the next sibling (empty when there is none).
    XmlNode parentNode() const;
    XmlNode firstChild() const;
    XmlNode nextSibling() const;
    // The first child element with this name, or an empty handle.
    XmlNode childElement(std::string_view name) const;

    // The first node that the query selects from this node: an empty handle when it
    // selects nothing, no value when the query fails.
    std::optional<XmlNode> selectSingleNode(const std::string& query) const;
    // Every node the query selects, in document order; no value when it fails.
    std::optional<XmlNodeList> selectNodes(const std::string& query) const;

    // Takes a handle on a libxml2 node (for the service's own code).
    explicit XmlNode(_xmlNode* node);

private:
    friend class XmlDocument;

    _xmlNode* node_ = nullptr;
};

// The operations a transformation may take unless told otherwise: hundreds of times
// what the largest page of the sample theme takes on a log of 20,000 entries (some 3,000
// instructions and 22,000 XPath steps), and still well under a second of work.
inline constexpr unsigned long kTransformOperations = 10'000'000;
// The memory a transformation may hold unless told otherwise, its result and the text
// of that result included: some hundred times what the largest page of the sample
// theme takes on a log of 20,000 entries.
inline constexpr std::size_t kTransformMemory = std::size_t{128} << 20;
// The processor time a transformation may take unless told otherwise: thousands of
// times what the largest page of the sample theme takes.
inline constexpr std::chrono::milliseconds kTransformProcessorTime = std::chrono::seconds(20);

// What bounds one transformation: budgets of work, memory and processor time, and a
// question that ends it early.
struct TransformLimits {
    // The stylesheet instructions the transformation may carry out, and as many steps
    // of the XPath expressions it evaluates.
    unsigned long operations = kTransformOperations;
    // The bytes that libxml2 and libxslt may hold for it at once, beyond what they held
    // when it began.
    std::size_t memory = kTransformMemory;
    // The processor time of its thread that it may take.
    std::chrono::milliseconds processorTime = kTransformProcessorTime;
    // Asked before each instruction and now and then as the transformation takes
    // memory; once it answers false the transformation ends at once and fails. Empty:
    // nothing ends it early.
    std::function<bool()> keepRunning;
};

// A handle to an XML document. Copies refer to the same document.
class XmlDocument {
public:
    // A new, empty document.
    XmlDocument();
    XmlDocument(const XmlDocument& other);
    XmlDocument(XmlDocument&& other) noexcept;
    XmlDocument& operator=(XmlDocument other) noexcept;
    ~XmlDocument();

    // Replaces the content with the file at path, opened as ReadableFile::Open opens the
    // program's own files; false when it is missing, no regular file (a pipe or a device
    // is never waited on) or not well-formed (the document is then empty). White-space-
    // only text between elements is dropped; nothing is fetched from the network, and no
    // external entity or document type is read. Internal entities are substituted here,
    // once, so no later read expands anything; a file whose entities would expand beyond
    // the parser's bound is refused as not well-formed.
    bool load(const std::string& path);
    // As load, from a file ReadableFile opened, read from its start; its path is the
    // document's address, from which the imports and includes of a stylesheet start.
    // False when the file is not open.
    bool load(const ReadableFile& file);
    // As load, from a text.
    bool loadXml(std::string_view text);
    // Writes the document atomically: no declaration unless the loaded text had one,
    // no indentation, UTF-8. False when the file cannot be written.
    bool save(const std::string& path) const;
    // The document's text as save writes it.
    std::string xml() const;

    // The document node, from which path queries start.
    XmlNode node() const;
    // The root element, or an empty handle.
    XmlNode documentElement() const;
    // A new element or CDATA section of this document, in no tree yet.
    XmlNode createElement(std::string_view name) const;
    XmlNode createCDATASection(std::string_view text) const;
    // Appends to the document node: the first element becomes the root.
    XmlNode appendChild(XmlNode child) const;

    // Path queries from the document node (see XmlNode).
    std::optional<XmlNode> selectSingleNode(const std::string& query) const;
    std::optional<XmlNodeList> selectNodes(const std::string& query) const;

    // Transforms the whole document with a stylesheet document, which is compiled once
    // and reused for every later call. The result is UTF-8 text; no value when the
    // stylesheet cannot be compiled or the transformation fails, runs past any of its
    // limits or is ended by them. Stylesheets may not write files, create folders or reach the
    // network; their imports, includes and document() calls may read only the regular
    // files below readableFolder (nothing when it is empty), parsed as load parses, and
    // a read they try elsewhere, of anything but such a file, or of a file refused as
    // load refuses it, fails the transformation.
    std::optional<std::string> transformNode(const XmlDocument& stylesheet, const std::string& readableFolder = {},
                                             const TransformLimits& limits = {}) const;

private:
    // Holds the parsed document, or an empty one when parsing failed; true for the former.
    bool takeParsed(_xmlDoc* parsed);

    XmlNode node_;
};

}  // namespace pixtora
