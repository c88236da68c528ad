#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include <mutex>

#include "platform/xml/StylesheetReads.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlOwnership.h"

namespace pixtora {
namespace {

void IgnoreTransformError(void*, const char*, ...) {}

// The limits of the transformation running on this thread, for the hook below.
thread_local const TransformLimits* tRunningLimits = nullptr;

// Called by libxslt before each instruction of a transformation whose context asks for
// it: ends the transformation once its limits say so. libxslt looks at the state it
// sets as it goes and unwinds at once. Called from C: throws nothing.
void BeforeInstruction(xmlNodePtr, xmlNodePtr, xsltTemplatePtr, xsltTransformContextPtr context) {
    const TransformLimits* limits = tRunningLimits;
    if (limits == nullptr || !limits->keepRunning || context->state == XSLT_STATE_STOPPED) return;
    bool keepRunning = false;
    try {
        keepRunning = limits->keepRunning();
    } catch (...) {
    }
    if (!keepRunning) context->state = XSLT_STATE_STOPPED;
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

// Makes the limits those of the transformations that this thread runs while it lives.
class RunningLimits {
public:
    explicit RunningLimits(const TransformLimits& limits) : enclosing_(tRunningLimits) { tRunningLimits = &limits; }
    ~RunningLimits() { tRunningLimits = enclosing_; }
    RunningLimits(const RunningLimits&) = delete;
    RunningLimits& operator=(const RunningLimits&) = delete;

private:
    const TransformLimits* enclosing_;
};

}  // namespace

std::optional<std::string> XmlDocument::transformNode(const XmlDocument& stylesheet, const std::string& readableFolder,
                                                     const TransformLimits& limits) const {
    xml_detail::InitialiseLibraries();
    InstallInstructionHook();
    xsltStylesheetPtr compiled =
        xml_detail::CompiledStylesheet(reinterpret_cast<xmlDocPtr>(stylesheet.node_.node_), readableFolder);
    if (compiled == nullptr) return std::nullopt;
    const xml_detail::StylesheetReadScope reads(readableFolder);
    const RunningLimits running(limits);

    xmlDocPtr source = reinterpret_cast<xmlDocPtr>(node_.node_);
    xsltTransformContextPtr context = xsltNewTransformContext(compiled, source);
    if (context == nullptr) throw std::bad_alloc();
    xsltSetCtxtSecurityPrefs(xml_detail::StylesheetSecurity(), context);
    xsltSetTransformErrorFunc(context, nullptr, IgnoreTransformError);
    // libxslt counts the instructions and libxml2 the XPath steps, each stopping the
    // transformation at its limit.
    context->opLimit = limits.operations;
    context->xpathCtxt->opLimit = limits.operations;
    if (limits.keepRunning) context->debugStatus = XSLT_DEBUG_RUN;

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
