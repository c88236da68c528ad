#include "platform/xml/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <unistd.h>

#include <exception>
#include <new>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/ReadableFile.h"
#include "platform/xml/DocumentParser.h"
#include "platform/xml/EncodableCdata.h"
#include "platform/xml/RawNodes.h"
#include "platform/xml/Utf8.h"
#include "platform/xml/XmlOwnership.h"

namespace pixtora {
namespace {

// White-space-only text between elements is dropped.
constexpr int kParseOptions = XML_PARSE_NOBLANKS;

const xmlChar* Xml(std::string_view text) { return reinterpret_cast<const xmlChar*>(text.data()); }

std::string FromXml(const xmlChar* text) {
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

std::string TakeXmlString(xmlChar* text) {
    std::string result = FromXml(text);
    xmlFree(text);
    return result;
}

// The text of a node made of one text or CDATA section, read in place; nothing for
// any other node, whose text has to be put together.
std::optional<std::string_view> SingleText(xmlNodePtr node) {
    if (node == nullptr || node->next != nullptr) return std::nullopt;
    if (node->type != XML_TEXT_NODE && node->type != XML_CDATA_SECTION_NODE) return std::nullopt;
    return node->content == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(node->content));
}

// An attribute's value: its one text read in place, or its parts put together.
std::string AttributeValue(xmlAttrPtr attribute) {
    if (attribute->children == nullptr) return {};
    if (const std::optional<std::string_view> text = SingleText(attribute->children)) return std::string(*text);
    return TakeXmlString(xmlNodeListGetString(attribute->doc, attribute->children, 1));
}

// Whether a document's text begins with an XML declaration (after a byte-order mark).
bool StartsWithDeclaration(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.substr(0, 5) != "<?xml" || text.size() < 6) return false;
    const char next = text[5];
    return next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '?';
}

xmlDocPtr NewEmptyDocument() {
    xml_detail::InitialiseLibraries();
    xmlDocPtr document = xmlNewDoc(BAD_CAST "1.0");
    if (document == nullptr) throw std::bad_alloc();
    xml_detail::RegisterDocument(document, false);
    return document;
}

xmlDocPtr ParseText(std::string_view text) {
    xmlDocPtr document = xml_detail::ParseText(text, kParseOptions);
    if (document != nullptr) xml_detail::RegisterDocument(document, StartsWithDeclaration(text));
    return document;
}

// Whether the open file begins with an XML declaration; read without moving the file's
// position.
bool FileStartsWithDeclaration(int fd) {
    char head[16];
    const ssize_t length = ::pread(fd, head, sizeof head, 0);
    return length > 0 && StartsWithDeclaration(std::string_view(head, static_cast<std::size_t>(length)));
}

// Parses the open file from where it stands; path is the document's address.
xmlDocPtr ParseOpenFile(int fd, const std::string& path) {
    const bool declaration = FileStartsWithDeclaration(fd);
    xmlDocPtr document = xml_detail::ParseOpenFile(fd, path, kParseOptions);
    if (document != nullptr) xml_detail::RegisterDocument(document, declaration);
    return document;
}

// Hands the text of a save on as libxml2 writes it, holding back a line feed at the end
// of each piece until more follows: libxml2 ends a document with one, and the log is
// written without it. Notes a sink that failed or raised an error, which ends the save;
// the error is raised again once libxml2 has let go of the save.
class SavedTextSink {
public:
    explicit SavedTextSink(const ByteSink& sink) : sink_(sink) {}

    static int Write(void* context, const char* bytes, int length) {
        auto* self = static_cast<SavedTextSink*>(context);
        try {
            if (self->Pass(std::string_view(bytes, static_cast<std::size_t>(length)))) return length;
        } catch (...) {
            self->error_ = std::current_exception();
        }
        self->failed_ = true;
        return -1;
    }

    // Whether every piece went on; raises the error a piece met.
    bool Complete() const {
        if (error_) std::rethrow_exception(error_);
        return !failed_;
    }

private:
    bool Pass(std::string_view piece) {
        if (piece.empty()) return true;
        if (heldLineFeed_ && !sink_("\n")) return false;
        heldLineFeed_ = piece.back() == '\n';
        if (heldLineFeed_) piece.remove_suffix(1);
        return piece.empty() || sink_(piece);
    }

    const ByteSink& sink_;
    bool heldLineFeed_ = false;
    bool failed_ = false;
    std::exception_ptr error_;
};

// Notes whether libxml2 raises an error on this thread while it lives. libxml2 reports
// some failures of its writing (an output buffer it could not grow, a conversion that
// failed) only so, and goes on with the rest of the text.
class RaisedErrors {
public:
    RaisedErrors() : previous_(xmlStructuredError), previousContext_(xmlStructuredErrorContext) {
        xmlSetStructuredErrorFunc(this, Note);
    }
    ~RaisedErrors() { xmlSetStructuredErrorFunc(previousContext_, previous_); }
    RaisedErrors(const RaisedErrors&) = delete;
    RaisedErrors& operator=(const RaisedErrors&) = delete;

    // True once an error was raised.
    bool any() const { return raised_; }

private:
    static void Note(void* context, xmlErrorPtr error) {
        if (error == nullptr || error->level >= XML_ERR_ERROR) static_cast<RaisedErrors*>(context)->raised_ = true;
    }

    xmlStructuredErrorFunc previous_;
    void* previousContext_;
    bool raised_ = false;
};

// Writes a document as a log is saved: with its declaration and in its declared encoding
// when it has one, else in UTF-8 without one. A declared encoding the save cannot write
// every character in is replaced by UTF-8, and the declaration then says so. False when
// any step of the writing failed: the sink, the conversion or libxml2 itself.
bool Serialise(xmlDocPtr document, const ByteSink& sink) {
    const bool declaration = xml_detail::HasDeclaration(document);
    const char* declared =
        declaration && document->encoding != nullptr ? reinterpret_cast<const char*>(document->encoding) : "UTF-8";
    const char* encoding = xml_detail::CanWriteIn(document, declared) ? declared : "UTF-8";
    const xml_detail::OwnedDocument encodable = xml_detail::CopyWithEncodableCdata(document, encoding);
    SavedTextSink saved(sink);
    const RaisedErrors errors;
    xmlSaveCtxtPtr context =
        xmlSaveToIO(SavedTextSink::Write, nullptr, &saved, encoding, declaration ? 0 : XML_SAVE_NO_DECL);
    if (context == nullptr) return false;
    const long written = xmlSaveDoc(context, encodable ? encodable.get() : document);
    const int closed = xmlSaveClose(context);
    return saved.Complete() && written >= 0 && closed >= 0 && !errors.any();
}

}  // namespace

// ---- XmlNode ----

XmlNode::XmlNode(_xmlNode* node) : node_(node) {
    if (node_ != nullptr) xml_detail::Retain(node_);
}

XmlNode::XmlNode(const XmlNode& other) : XmlNode(other.node_) {}

XmlNode::XmlNode(XmlNode&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}

XmlNode& XmlNode::operator=(XmlNode other) noexcept {
    std::swap(node_, other.node_);
    return *this;
}

XmlNode::~XmlNode() {
    if (node_ != nullptr) xml_detail::Release(node_);
}

bool XmlNode::isElement() const { return node_ != nullptr && node_->type == XML_ELEMENT_NODE; }

XmlNodeKind XmlNode::kind() const {
    if (node_ == nullptr) return XmlNodeKind::Other;
    switch (node_->type) {
        case XML_ELEMENT_NODE: return XmlNodeKind::Element;
        case XML_TEXT_NODE: return XmlNodeKind::Text;
        case XML_CDATA_SECTION_NODE: return XmlNodeKind::CDATASection;
        default: return XmlNodeKind::Other;
    }
}

bool XmlNode::isPlainElement() const {
    if (!isElement() || node_->ns != nullptr || node_->nsDef != nullptr) return false;
    for (xmlAttrPtr attribute = node_->properties; attribute != nullptr; attribute = attribute->next) {
        if (attribute->ns != nullptr) return false;
        for (xmlNodePtr part = attribute->children; part != nullptr; part = part->next) {
            if (part->type != XML_TEXT_NODE) return false;
        }
    }
    return true;
}

bool XmlNode::hasAttributes(const std::vector<std::pair<std::string_view, std::string_view>>& expected) const {
    if (!isElement()) return false;
    xmlAttrPtr attribute = node_->properties;
    for (const auto& [name, value] : expected) {
        if (attribute == nullptr || attribute->ns != nullptr || name != reinterpret_cast<const char*>(attribute->name) ||
            AttributeValue(attribute) != value) {
            return false;
        }
        attribute = attribute->next;
    }
    return attribute == nullptr;
}

std::string XmlNode::name() const { return node_ == nullptr ? std::string() : FromXml(node_->name); }

std::string XmlNode::text() const {
    if (node_ == nullptr) return {};
    if (node_->type == XML_TEXT_NODE || node_->type == XML_CDATA_SECTION_NODE) {
        return node_->content == nullptr ? std::string() : FromXml(node_->content);
    }
    if (node_->type == XML_ELEMENT_NODE) {
        if (node_->children == nullptr) return {};
        if (const std::optional<std::string_view> single = SingleText(node_->children)) return std::string(*single);
        // libxml2 gives an element's text, empty or not, unless it ran out of memory.
        xmlChar* content = xmlNodeGetContent(node_);
        if (content == nullptr) throw std::bad_alloc();
        return TakeXmlString(content);
    }
    return TakeXmlString(xmlNodeGetContent(node_));
}

void XmlNode::setText(std::string_view text) {
    if (node_ == nullptr) return;
    while (node_->children != nullptr) {
        XmlNode child(node_->children);
        xml_detail::Detach(child.node_);
    }
    const std::string safe = XmlSafeText(text);
    if (safe.empty()) return;
    xmlNodePtr textNode = xml_detail::NewTextNode(node_->doc, safe);
    xml_detail::AdoptNew(textNode);
    xml_detail::AppendChild(node_, textNode);
}

std::string XmlNode::xml() const {
    if (node_ == nullptr) return {};
    if (node_->type == XML_DOCUMENT_NODE) {
        std::string text;
        Serialise(reinterpret_cast<xmlDocPtr>(node_), [&text](std::string_view piece) {
            text.append(piece);
            return true;
        });
        return text;
    }
    xmlBufferPtr buffer = xmlBufferCreate();
    if (buffer == nullptr) throw std::bad_alloc();
    xmlNodeDump(buffer, node_->doc, node_, 0, 0);
    std::string result(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                       static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return result;
}

std::optional<std::string> XmlNode::attribute(std::string_view name) const {
    if (node_ == nullptr || node_->type != XML_ELEMENT_NODE) return std::nullopt;
    const std::string key(name);
    xmlAttrPtr attribute = xmlHasProp(node_, Xml(key));
    if (attribute == nullptr || attribute->type != XML_ATTRIBUTE_NODE) return std::nullopt;
    return AttributeValue(attribute);
}

void XmlNode::setAttribute(std::string_view name, std::string_view value) {
    if (node_ == nullptr || node_->type != XML_ELEMENT_NODE) return;
    const std::string key(name);
    const std::string text = XmlSafeText(value);
    // xmlSetProp stores the value as given; the serialiser escapes it. Out of memory it
    // may leave the attribute without its name or its value, and says nothing.
    const xmlAttrPtr attribute = xmlSetProp(node_, Xml(key), Xml(text));
    const bool valueMissing =
        !text.empty() && (attribute == nullptr || attribute->children == nullptr || attribute->children->content == nullptr);
    if (attribute == nullptr || attribute->name == nullptr || valueMissing) throw std::bad_alloc();
}

void XmlNode::setAttribute(std::string_view name, std::int32_t value) {
    setAttribute(name, std::to_string(value));
}

XmlNode XmlNode::appendChild(XmlNode child) {
    if (node_ == nullptr || !child) return {};
    if (!xml_detail::AppendChild(node_, child.node_)) return {};
    return child;
}

XmlNode XmlNode::replaceChild(XmlNode newChild, XmlNode oldChild) {
    if (node_ == nullptr || !newChild || !oldChild || oldChild.node_->parent != node_) return {};
    if (!xml_detail::Replace(newChild.node_, oldChild.node_)) return {};
    return oldChild;
}

XmlNode XmlNode::removeChild(XmlNode child) {
    if (node_ == nullptr || !child || child.node_->parent != node_) return {};
    xml_detail::Detach(child.node_);
    return child;
}

XmlNode XmlNode::cloneNode(bool deep) const {
    if (node_ == nullptr || node_->type == XML_DOCUMENT_NODE) return {};
    xmlNodePtr copy = xmlDocCopyNode(node_, node_->doc, deep ? 1 : 2);
    if (copy == nullptr) throw std::bad_alloc();
    xml_detail::AdoptNew(copy);
    return XmlNode(copy);
}

XmlNode XmlNode::parentNode() const { return node_ == nullptr ? XmlNode() : XmlNode(node_->parent); }

XmlNode XmlNode::firstChild() const { return node_ == nullptr ? XmlNode() : XmlNode(node_->children); }

XmlNode XmlNode::nextSibling() const {
    if (node_ == nullptr || node_->type == XML_DOCUMENT_NODE) return {};
    return XmlNode(node_->next);
}

XmlNode XmlNode::childElement(std::string_view name) const {
    if (node_ == nullptr) return {};
    for (xmlNodePtr child = node_->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(child->name)) {
            return XmlNode(child);
        }
    }
    return {};
}

// ---- XmlDocument ----

XmlDocument::XmlDocument() : node_(reinterpret_cast<xmlNodePtr>(NewEmptyDocument())) {}

XmlDocument::XmlDocument(const XmlDocument& other) = default;

XmlDocument::XmlDocument(XmlDocument&& other) noexcept : node_(std::move(other.node_)) {}

XmlDocument& XmlDocument::operator=(XmlDocument other) noexcept {
    std::swap(node_, other.node_);
    return *this;
}

XmlDocument::~XmlDocument() = default;

bool XmlDocument::load(const std::string& path) { return load(ReadableFile::Open(path)); }

bool XmlDocument::load(const ReadableFile& file) {
    return takeParsed(file ? ParseOpenFile(::fileno(file.stream()), file.path()) : nullptr);
}

bool XmlDocument::loadXml(std::string_view text) { return takeParsed(ParseText(text)); }

bool XmlDocument::takeParsed(_xmlDoc* parsed) {
    node_ = XmlNode(reinterpret_cast<xmlNodePtr>(parsed != nullptr ? parsed : NewEmptyDocument()));
    return parsed != nullptr;
}

bool XmlDocument::save(const std::string& path) const {
    const auto document = reinterpret_cast<xmlDocPtr>(node_.node_);
    return WriteFileAtomically(path, [document](const ByteSink& sink) { return Serialise(document, sink); });
}

std::string XmlDocument::xml() const { return node_.xml(); }

XmlNode XmlDocument::node() const { return node_; }

XmlNode XmlDocument::documentElement() const {
    return XmlNode(xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(node_.node_)));
}

XmlNode XmlDocument::createElement(std::string_view name) const {
    const std::string elementName(name);
    xmlNodePtr element = xmlNewDocNode(reinterpret_cast<xmlDocPtr>(node_.node_), nullptr, Xml(elementName), nullptr);
    if (element == nullptr) throw std::bad_alloc();
    xml_detail::AdoptNew(element);
    return XmlNode(element);
}

XmlNode XmlDocument::createCDATASection(std::string_view text) const {
    const std::string safe = XmlSafeText(text);
    xmlNodePtr section = xml_detail::NewTextNode(reinterpret_cast<xmlDocPtr>(node_.node_), safe, true);
    xml_detail::AdoptNew(section);
    return XmlNode(section);
}

XmlNode XmlDocument::appendChild(XmlNode child) const {
    XmlNode documentNode = node_;
    return documentNode.appendChild(std::move(child));
}

std::optional<XmlNode> XmlDocument::selectSingleNode(const std::string& query) const {
    return node_.selectSingleNode(query);
}

std::optional<XmlNodeList> XmlDocument::selectNodes(const std::string& query) const {
    return node_.selectNodes(query);
}

}  // namespace pixtora
