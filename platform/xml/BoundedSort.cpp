#include "platform/xml/BoundedSort.h"

// libxslt's locale header lacks the C linkage of its other headers, which include it.
extern "C" {
#include <libxslt/xsltlocale.h>
}
#include <libxslt/templates.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <locale.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "platform/xml/TransformWatch.h"

namespace pixtora::xml_detail {
namespace {

// How many comparisons pass between two questions to the watch.
constexpr std::size_t kComparisonsPerQuestion = 4096;

// Leaves the sort once the transformation has ended or failed.
struct SortEnded {};

// An attribute of an xsl:sort whose value is an attribute value template, evaluated
// for this sort; nothing when the attribute is fixed (the compiled sort holds it then)
// or absent.
std::optional<std::string> Evaluated(xsltTransformContextPtr context, xmlNodePtr sort, const xmlChar* fixed,
                                     int present, const char* name) {
    if (fixed != nullptr || present == 0) return std::nullopt;
    xmlChar* value = xsltEvalAttrValueTemplate(context, sort, BAD_CAST name, nullptr);
    if (value == nullptr) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Whether the transformation may go on sorting.
bool Running(xsltTransformContextPtr context) {
    const TransformWatch* watch = TransformWatch::Current();
    return context->state == XSLT_STATE_OK && (watch == nullptr || !watch->ended());
}

// One xsl:sort: how it compares, read as libxslt reads it, and the keys of the nodes of
// the list, computed when first compared.
class SortKey {
public:
    SortKey(xsltTransformContextPtr context, xmlNodePtr sort)
        : context_(context), sort_(sort), compiled_(static_cast<xsltStylePreCompPtr>(sort->psvi)) {
        number_ = compiled_->number != 0;
        if (const auto type = Evaluated(context, sort, compiled_->stype, compiled_->has_stype, "data-type")) {
            number_ = *type == "number";
            if (!number_ && *type != "text") {
                xsltTransformError(context, nullptr, sort, "xsl:sort: no support for data-type = %s\n", type->c_str());
            }
        }
        descending_ = compiled_->descending != 0;
        if (const auto order = Evaluated(context, sort, compiled_->order, compiled_->has_order, "order")) {
            descending_ = *order == "descending";
            if (!descending_ && *order != "ascending") {
                xsltTransformError(context, nullptr, sort, "xsl:sort: invalid value %s for order\n", order->c_str());
            }
        }
        locale_ = compiled_->locale;
        if (const auto lang = Evaluated(context, sort, compiled_->lang, compiled_->has_lang, "lang")) {
            locale_ = xsltNewLocale(BAD_CAST lang->c_str());
            ownsLocale_ = true;
        }
    }
    ~SortKey() {
        for (xmlXPathObjectPtr key : keys_) xmlXPathFreeObject(key);
        if (ownsLocale_) xsltFreeLocale(locale_);
    }
    SortKey(const SortKey&) = delete;
    SortKey& operator=(const SortKey&) = delete;

    // Whether the sort has an expression to compute its keys with.
    bool HasKeys() const { return compiled_->comp != nullptr; }

    // Less than, equal to or more than 0 as the node at position a of the list (as it
    // stood when the sort began) sorts before, with or after the one at position b.
    int Compare(std::size_t a, std::size_t b) {
        if (!computed_) Compute();
        if (keys_.empty()) return 0;
        const xmlXPathObjectPtr x = keys_[a];
        const xmlXPathObjectPtr y = keys_[b];
        if (x == nullptr || y == nullptr) return (x == nullptr) - (y == nullptr);
        int order = 0;
        if (number_) {
            // NaN before every number, as XSLT asks.
            const bool xNaN = std::isnan(x->floatval);
            const bool yNaN = std::isnan(y->floatval);
            order = xNaN || yNaN ? yNaN - xNaN : (x->floatval > y->floatval) - (x->floatval < y->floatval);
        } else {
            order = xmlStrcmp(x->stringval, y->stringval);
        }
        return descending_ ? -order : order;
    }

private:
    // Evaluates the sort's expression for each node of the list as libxslt does: each
    // node in turn the context node, at its position in the list.
    void Compute() {
        computed_ = true;
        if (!HasKeys()) return;
        const xmlNodeSetPtr list = context_->nodeList;
        const xmlXPathContextPtr xpath = context_->xpathCtxt;
        const xmlNodePtr node = context_->node;
        const xmlNodePtr instruction = context_->inst;
        const int position = xpath->proximityPosition;
        const int size = xpath->contextSize;
        const int namespaceCount = xpath->nsNr;
        xmlNsPtr* namespaces = xpath->namespaces;
        keys_.assign(static_cast<std::size_t>(list->nodeNr), nullptr);
        for (int i = 0; i < list->nodeNr && Running(context_); ++i) {
            context_->inst = sort_;
            context_->node = list->nodeTab[i];
            xpath->contextSize = list->nodeNr;
            xpath->proximityPosition = i + 1;
            xpath->node = list->nodeTab[i];
            xpath->namespaces = compiled_->nsList;
            xpath->nsNr = compiled_->nsNr;
            keys_[static_cast<std::size_t>(i)] = Key(xmlXPathCompiledEval(compiled_->comp, xpath));
        }
        context_->node = node;
        context_->inst = instruction;
        xpath->proximityPosition = position;
        xpath->contextSize = size;
        xpath->nsNr = namespaceCount;
        xpath->namespaces = namespaces;
        if (!Running(context_)) throw SortEnded{};
    }

    // The key a value of the expression gives: a number or a text as the sort asks,
    // the text in its language's order. Null when memory ran out on the way.
    xmlXPathObjectPtr Key(xmlXPathObjectPtr value) {
        if (value == nullptr) {
            context_->state = XSLT_STATE_STOPPED;
            return nullptr;
        }
        if (value->type != XPATH_STRING) value = xmlXPathConvertString(value);
        if (value != nullptr && number_) value = xmlXPathConvertNumber(value);
        if (value == nullptr || number_ || locale_ == nullptr || value->stringval == nullptr) return value;
        xmlChar* text = value->stringval;
        value->stringval = Transformed(text);
        xmlFree(text);
        return value;
    }

    // The text in the form whose byte order is the locale's order of texts, as libxslt
    // makes it for its comparisons; null when that fails.
    xmlChar* Transformed(const xmlChar* text) const {
        const auto locale = static_cast<locale_t>(locale_);
        const char* bytes = reinterpret_cast<const char*>(text);
        const std::size_t size = ::strxfrm_l(nullptr, bytes, 0, locale) + 1;
        auto* form = static_cast<char*>(xmlMalloc(size));
        if (form != nullptr && ::strxfrm_l(form, bytes, size, locale) >= size) {
            xmlFree(form);
            form = nullptr;
        }
        return reinterpret_cast<xmlChar*>(form);
    }

    xsltTransformContextPtr context_;
    xmlNodePtr sort_;
    xsltStylePreCompPtr compiled_;
    bool number_ = false;
    bool descending_ = false;
    xsltLocale locale_ = nullptr;
    bool ownsLocale_ = false;
    bool computed_ = false;
    std::vector<xmlXPathObjectPtr> keys_;
};

}  // namespace

void SortInBoundedTime(xsltTransformContextPtr context, xmlNodePtr* sorts, int count) {
    const xmlNodeSetPtr list = context->nodeList;
    if (sorts == nullptr || count <= 0 || count >= XSLT_MAX_SORT || list == nullptr || list->nodeNr <= 1 ||
        std::any_of(sorts, sorts + count, [](xmlNodePtr sort) { return sort == nullptr || sort->psvi == nullptr; })) {
        return;
    }
    TransformWatch* watch = TransformWatch::Current();
    try {
        std::vector<std::unique_ptr<SortKey>> keys;
        for (int i = 0; i < count; ++i) keys.push_back(std::make_unique<SortKey>(context, sorts[i]));
        // Without keys to sort by, libxslt leaves the list as it is.
        if (!keys.front()->HasKeys()) return;
        std::vector<std::size_t> order(static_cast<std::size_t>(list->nodeNr));
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::size_t comparisons = 0;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (++comparisons % kComparisonsPerQuestion == 0 && watch != nullptr && !watch->MayGoOn()) {
                throw SortEnded{};
            }
            for (const std::unique_ptr<SortKey>& key : keys) {
                if (const int sign = key->Compare(a, b); sign != 0) return sign < 0;
            }
            return false;
        });
        std::vector<xmlNodePtr> nodes(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) nodes[i] = list->nodeTab[order[i]];
        std::copy(nodes.begin(), nodes.end(), list->nodeTab);
    } catch (...) {
        // The watch ended the transformation, the keys could not be computed, or memory
        // ran out: the transformation ends, whatever the list's order.
        context->state = XSLT_STATE_STOPPED;
    }
}

}  // namespace pixtora::xml_detail
