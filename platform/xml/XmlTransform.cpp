#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include <mutex>

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlOwnership.h"

namespace pixtora {
namespace {

// Stylesheets come with themes: they may read files, but never write files, create
// folders or reach the network.
xsltSecurityPrefsPtr Restrictions() {
    static xsltSecurityPrefsPtr prefs = [] {
        xsltSecurityPrefsPtr made = xsltNewSecurityPrefs();
        if (made == nullptr) throw std::bad_alloc();
        xsltSetSecurityPrefs(made, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(made, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(made, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(made, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        return made;
    }();
    return prefs;
}

void IgnoreTransformError(void*, const char*, ...) {}

}  // namespace

std::optional<std::string> XmlDocument::transformNode(const XmlDocument& stylesheet) const {
    xml_detail::InitialiseLibraries();
    xsltStylesheetPtr compiled = xml_detail::CompiledStylesheet(reinterpret_cast<xmlDocPtr>(stylesheet.node_.node_));
    if (compiled == nullptr) return std::nullopt;

    xmlDocPtr source = reinterpret_cast<xmlDocPtr>(node_.node_);
    xsltTransformContextPtr context = xsltNewTransformContext(compiled, source);
    if (context == nullptr) throw std::bad_alloc();
    xsltSetCtxtSecurityPrefs(Restrictions(), context);
    xsltSetTransformErrorFunc(context, nullptr, IgnoreTransformError);

    xmlDocPtr result = xsltApplyStylesheetUser(compiled, source, nullptr, nullptr, nullptr, context);
    const bool failed = result == nullptr || context->state != XSLT_STATE_OK;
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
