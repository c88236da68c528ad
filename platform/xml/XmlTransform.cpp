#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include "platform/xml/StylesheetReads.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlOwnership.h"

namespace pixtora {
namespace {

void IgnoreTransformError(void*, const char*, ...) {}

}  // namespace

std::optional<std::string> XmlDocument::transformNode(const XmlDocument& stylesheet,
                                                     const std::string& readableFolder) const {
    xml_detail::InitialiseLibraries();
    xsltStylesheetPtr compiled =
        xml_detail::CompiledStylesheet(reinterpret_cast<xmlDocPtr>(stylesheet.node_.node_), readableFolder);
    if (compiled == nullptr) return std::nullopt;
    const xml_detail::StylesheetReadScope reads(readableFolder);

    xmlDocPtr source = reinterpret_cast<xmlDocPtr>(node_.node_);
    xsltTransformContextPtr context = xsltNewTransformContext(compiled, source);
    if (context == nullptr) throw std::bad_alloc();
    xsltSetCtxtSecurityPrefs(xml_detail::StylesheetSecurity(), context);
    xsltSetTransformErrorFunc(context, nullptr, IgnoreTransformError);

    xmlDocPtr result = xsltApplyStylesheetUser(compiled, source, nullptr, nullptr, nullptr, context);
    const bool failed = result == nullptr || context->state != XSLT_STATE_OK || reads.refused();
    xsltFreeTransformContext(context);

    std::optional<std::string> text;
    if (!failed) {
        xmlChar* bytes = nullptr;
        int length = 0;
        if (xsltSaveResultToString(&bytes, &length, result, compiled) == 0) {
            text.emplace(bytes == nullptr ? "" : reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        }
        xmlFree(bytes);
    }
    xmlFreeDoc(result);
    return text;
}

}  // namespace pixtora
