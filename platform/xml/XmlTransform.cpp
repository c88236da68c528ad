#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include <memory>
#include <mutex>
#include <new>

#include "platform/xml/BoundedFormatNumber.h"
#include "platform/xml/BoundedSort.h"
#include "platform/xml/StylesheetReads.h"
#include "platform/xml/TransformWatch.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlOwnership.h"

namespace pixtora {
namespace {

void IgnoreTransformError(void*, const char*, ...) {}

// Called by libxslt before each instruction of a transformation whose context asks for
// it: ends the transformation once its watch says so. libxslt looks at the state it
// sets as it goes and unwinds at once. Called from C: throws nothing.
void BeforeInstruction(xmlNodePtr, xmlNodePtr, xsltTemplatePtr, xsltTransformContextPtr context) {
    xml_detail::TransformWatch* watch = xml_detail::TransformWatch::Current();
    if (watch != nullptr && !watch->MayGoOn()) context->state = XSLT_STATE_STOPPED;
}

// libxslt's debugger hooks, the one place where it calls back between instructions.
// Only the contexts that set their debug status call them.
struct DebuggerCallbacks {
    xsltHandleDebuggerCallback handler;
    xsltAddCallCallback add;
    xsltDropCallCallback drop;
};

void InstallInstructionHook() {
    static std::once_flag once;
    std::call_once(once, [] {
        static DebuggerCallbacks callbacks{BeforeInstruction, nullptr, nullptr};
        xsltSetDebuggerCallbacks(3, &callbacks);
    });
}

struct ContextFree {
    void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};
using OwnedContext = std::unique_ptr<xsltTransformContext, ContextFree>;

struct BytesFree {
    void operator()(xmlChar* bytes) const { xmlFree(bytes); }
};
using OwnedBytes = std::unique_ptr<xmlChar, BytesFree>;

}  // namespace

std::optional<std::string> XmlDocument::transformNode(const XmlDocument& stylesheet, const std::string& readableFolder,
                                                     const TransformLimits& limits) const {
    xml_detail::InitialiseLibraries();
    InstallInstructionHook();
    xsltStylesheetPtr compiled =
        xml_detail::CompiledStylesheet(reinterpret_cast<xmlDocPtr>(stylesheet.node_.node_), readableFolder);
    if (compiled == nullptr) return std::nullopt;
    const xml_detail::StylesheetReadScope reads(readableFolder);
    // Everything the libraries allocate from here on, the result and its text included,
    // counts against the transformation's memory.
    xml_detail::TransformWatch watch(limits);

    xmlDocPtr source = reinterpret_cast<xmlDocPtr>(node_.node_);
    OwnedContext context(xsltNewTransformContext(compiled, source));
    if (context == nullptr) {
        if (watch.ended()) return std::nullopt;
        throw std::bad_alloc();
    }
    xsltSetCtxtSecurityPrefs(xml_detail::StylesheetSecurity(), context.get());
    xsltSetTransformErrorFunc(context.get(), nullptr, IgnoreTransformError);
    // libxslt counts the instructions and libxml2 the XPath steps, each stopping the
    // transformation at its limit; the instruction hook asks the watch, which also ends
    // the transformation through these counts.
    context->opLimit = limits.operations;
    context->xpathCtxt->opLimit = limits.operations;
    context->debugStatus = XSLT_DEBUG_RUN;
    xsltSetCtxtSortFunc(context.get(), xml_detail::SortInBoundedTime);
    xml_detail::BoundFormatNumber(context.get());
    watch.Watch(context.get());

    xml_detail::OwnedDocument result(
        xsltApplyStylesheetUser(compiled, source, nullptr, nullptr, nullptr, context.get()));
    // A library that ran out of memory may still give a result, with parts left out.
    const bool failed = result == nullptr || context->state != XSLT_STATE_OK || reads.refused() || watch.ended();
    watch.Watch(nullptr);
    context.reset();
    if (failed) return std::nullopt;

    xmlChar* bytes = nullptr;
    int length = 0;
    const bool saved = xsltSaveResultToString(&bytes, &length, result.get(), compiled) == 0;
    const OwnedBytes text(bytes);
    result.reset();
    if (!saved || watch.ended()) return std::nullopt;
    return std::string(bytes == nullptr ? "" : reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

}  // namespace pixtora
