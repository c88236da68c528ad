#include "platform/xml/DocumentParser.h"

#include <libxml/parser.h>
#include <unistd.h>

#include <cerrno>

#include "platform/xml/EntitySubstitution.h"
#include "platform/xml/XmlOwnership.h"

namespace pixtora::xml_detail {
namespace {

// Options never taken: they read external entities, document type definitions or
// included files, substitute entities on every copy, or lift the parser's limits.
constexpr int kRefusedOptions = XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID |
                                XML_PARSE_XINCLUDE | XML_PARSE_HUGE;
// Options always taken: no network, and errors told through results, not printed.
constexpr int kRequiredOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

int ConfinedOptions(int options) { return (options & ~kRefusedOptions) | kRequiredOptions; }

// A parsed document with its entities substituted; null when the parser refused the text
// or the entities would expand beyond the bound.
xmlDocPtr Substituted(xmlDocPtr parsed, std::size_t sourceBytes) {
    OwnedDocument document(parsed);
    if (document && !SubstituteEntities(document.get(), sourceBytes)) document.reset();
    return document.release();
}

// Reads an open file for libxml2 piece by piece, counting the bytes it hands over.
struct PieceReader {
    int fd;
    std::size_t bytesRead = 0;

    // Hands libxml2 the next piece of the file: the bytes read, 0 at its end, -1 on
    // error.
    static int Read(void* context, char* buffer, int length) {
        auto* self = static_cast<PieceReader*>(context);
        ssize_t read = 0;
        do {
            read = ::read(self->fd, buffer, static_cast<std::size_t>(length));
        } while (read < 0 && errno == EINTR);
        if (read > 0) self->bytesRead += static_cast<std::size_t>(read);
        return static_cast<int>(read);
    }
};

}  // namespace

xmlDocPtr ParseText(std::string_view text, int options) {
    InitialiseLibraries();
    return Substituted(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, ConfinedOptions(options)),
        text.size());
}

xmlDocPtr ParseOpenFile(int fd, const std::string& address, int options, xmlDictPtr dictionary) {
    InitialiseLibraries();
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (context == nullptr) return nullptr;
    if (dictionary != nullptr) {
        // The context holds a reference of its own, as it does to the dictionary it made.
        xmlDictFree(context->dict);
        context->dict = dictionary;
        xmlDictReference(dictionary);
    }
    PieceReader reader{fd};
    xmlDocPtr parsed = xmlCtxtReadIO(context, PieceReader::Read, nullptr, &reader, address.c_str(), nullptr,
                                     ConfinedOptions(options));
    xmlFreeParserCtxt(context);
    return Substituted(parsed, reader.bytesRead);
}

}  // namespace pixtora::xml_detail
