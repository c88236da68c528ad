/*
 * Runs XPath queries for XmlNode handles. Evaluate passes each query through
 * RewriteStringComparisons and registers four functions, pixtora-lt, pixtora-le, pixtora-gt and
 * pixtora-ge, that compare texts with CompareUtf16. It then sorts the selected nodes into document
 * order and wraps each one in a handle. selectNodes returns that list, and selectSingleNode
 * returns its first entry.
 */
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <string>
#include <vector>

#include "platform/xml/Utf8.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlOwnership.h"
#include "platform/xml/XslPattern.h"

namespace pixtora {
namespace {

// The texts an argument of a comparison stands for: every node's string value, or the
// argument's own string value.
std::vector<std::string> ArgumentTexts(xmlXPathObjectPtr argument) {
    std::vector<std::string> texts;
    // A node-set or result tree fragment gives one text per node, so an empty set gives no texts
    // and every comparison with it is false.
    if (argument->type == XPATH_NODESET || argument->type == XPATH_XSLT_TREE) {
        if (argument->nodesetval != nullptr) {
            for (int i = 0; i < argument->nodesetval->nodeNr; ++i) {
                xmlChar* value = xmlXPathCastNodeToString(argument->nodesetval->nodeTab[i]);
                texts.emplace_back(reinterpret_cast<const char*>(value));
                xmlFree(value);
            }
        }
    } else {
        xmlChar* value = xmlXPathCastToString(argument);
        texts.emplace_back(reinterpret_cast<const char*>(value));
        xmlFree(value);
    }
    return texts;
}

// A comparison is true when some text of the left argument and some text of the right
// one compare as asked, the way XPath compares node-sets.
template <typename Accept>
void CompareStrings(xmlXPathParserContextPtr context, int argumentCount, Accept accept) {
    if (argumentCount != 2) {
        xmlXPathErr(context, XPATH_INVALID_ARITY);
        return;
    }
    // The right argument is on top of the stack, so it is popped first.
    xmlXPathObjectPtr right = valuePop(context);
    xmlXPathObjectPtr left = valuePop(context);
    bool result = false;
    if (left != nullptr && right != nullptr) {
        const std::vector<std::string> leftTexts = ArgumentTexts(left);
        const std::vector<std::string> rightTexts = ArgumentTexts(right);
        for (const std::string& a : leftTexts) {
            // Once result is true, accept is no longer called. With left texts "a" and "c" and
            // right text "b", pixtora-lt is true because "a" compares below "b".
            for (const std::string& b : rightTexts) result = result || accept(CompareUtf16(a, b));
        }
    }
    xmlXPathFreeObject(left);
    xmlXPathFreeObject(right);
    // The boolean is pushed even when an argument was missing, so the caller always finds one
    // result on the stack.
    valuePush(context, xmlXPathNewBoolean(result ? 1 : 0));
}

void LessThan(xmlXPathParserContextPtr c, int n) { CompareStrings(c, n, [](int r) { return r < 0; }); }
void LessOrEqual(xmlXPathParserContextPtr c, int n) { CompareStrings(c, n, [](int r) { return r <= 0; }); }
void GreaterThan(xmlXPathParserContextPtr c, int n) { CompareStrings(c, n, [](int r) { return r > 0; }); }
void GreaterOrEqual(xmlXPathParserContextPtr c, int n) { CompareStrings(c, n, [](int r) { return r >= 0; }); }

void IgnoreError(void*, xmlErrorPtr) {}

// Evaluates a query from node; no value when the query fails or selects no nodes.
std::optional<XmlNodeList> Evaluate(xmlNodePtr node, const std::string& query) {
    // An empty handle gives no value without starting the libraries.
    if (node == nullptr) return std::nullopt;
    xml_detail::InitialiseLibraries();
    xmlDocPtr document = node->doc;
    xmlXPathContextPtr context = xmlXPathNewContext(document);
    if (context == nullptr) throw std::bad_alloc();
    context->node = node;
    xmlSetStructuredErrorFunc(nullptr, IgnoreError);
    xmlXPathRegisterFunc(context, BAD_CAST "pixtora-lt", LessThan);
    xmlXPathRegisterFunc(context, BAD_CAST "pixtora-le", LessOrEqual);
    xmlXPathRegisterFunc(context, BAD_CAST "pixtora-gt", GreaterThan);
    xmlXPathRegisterFunc(context, BAD_CAST "pixtora-ge", GreaterOrEqual);

    const std::string expression = RewriteStringComparisons(query);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST expression.c_str(), context);
    std::optional<XmlNodeList> nodes;
    // A query whose result is a number, string or boolean, such as count(x), gives no value rather
    // than an empty list.
    if (result != nullptr && result->type == XPATH_NODESET) {
        nodes.emplace();
        if (result->nodesetval != nullptr) {
            // The set is sorted so that callers get document order whatever order the evaluation
            // produced.
            xmlXPathNodeSetSort(result->nodesetval);
            nodes->reserve(static_cast<std::size_t>(result->nodesetval->nodeNr));
            for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
                xmlNodePtr selected = result->nodesetval->nodeTab[i];
                // Attributes and namespaces are read through their elements.
                if (selected->type == XML_ATTRIBUTE_NODE || selected->type == XML_NAMESPACE_DECL) continue;
                nodes->push_back(XmlNode(selected));
            }
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return nodes;
}

}  // namespace

std::optional<XmlNode> XmlNode::selectSingleNode(const std::string& query) const {
    std::optional<XmlNodeList> nodes = Evaluate(node_, query);
    if (!nodes) return std::nullopt;
    // A query that selects nothing gives an empty handle; only a failed query gives no value.
    if (nodes->empty()) return XmlNode();
    return std::move(nodes->front());
}

std::optional<XmlNodeList> XmlNode::selectNodes(const std::string& query) const {
    return Evaluate(node_, query);
}

}  // namespace pixtora
