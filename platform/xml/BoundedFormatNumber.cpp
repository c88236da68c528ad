/*
 * Replaces a transformation's format-number with a wrapper that measures the picture argument
 * before passing the call to libxslt's own implementation. BoundFormatNumber removes the existing
 * entry from the context's XPath function table and registers the wrapper under the same name.
 */
#include "platform/xml/BoundedFormatNumber.h"

#include <libxml/hash.h>
#include <libxml/xpathInternals.h>
#include <libxslt/functions.h>
#include <libxslt/xsltInternals.h>

namespace pixtora::xml_detail {
namespace {

// The length of the picture, the second of the arguments on the stack, in bytes.
int PictureLength(xmlXPathParserContextPtr parser, int argumentCount) {
    // The last argument is on top of the value stack, so the first sits argumentCount below the
    // top and the picture one above it; e.g. 3 arguments on a stack of 5 put the picture at index
    // 3.
    const xmlXPathObjectPtr picture = parser->valueTab[parser->valueNr - argumentCount + 1];
    if (picture == nullptr) return 0;
    if (picture->type == XPATH_STRING) return xmlStrlen(picture->stringval);
    // A picture that is not a string is measured by its string form, which is freed after
    // counting.
    xmlChar* text = xmlXPathCastToString(picture);
    const int length = xmlStrlen(text);
    xmlFree(text);
    return length;
}

// format-number, for pictures no longer than kLongestPicture.
void BoundedFormatNumberFunction(xmlXPathParserContextPtr parser, int argumentCount) {
    // With fewer than two arguments or a stack shorter than the count, the call goes to libxslt
    // unchecked.
    if (argumentCount >= 2 && parser->valueNr >= argumentCount &&
        PictureLength(parser, argumentCount) > kLongestPicture) {
        xmlXPathErr(parser, XPATH_INVALID_OPERAND);
        return;
    }
    xsltFormatNumberFunction(parser, argumentCount);
}

}  // namespace

void BoundFormatNumber(xsltTransformContextPtr context) {
    const xmlChar* name = BAD_CAST "format-number";
    // The old entry is removed so the wrapper's registration takes its place under the name with
    // no namespace.
    xmlHashRemoveEntry2(context->xpathCtxt->funcHash, name, nullptr, nullptr);
    xmlXPathRegisterFunc(context->xpathCtxt, name, BoundedFormatNumberFunction);
}

}  // namespace pixtora::xml_detail
