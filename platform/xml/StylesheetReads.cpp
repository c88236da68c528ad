#include "platform/xml/StylesheetReads.h"

#include <libxml/parser.h>
#include <libxml/uri.h>
#include <libxslt/documents.h>
#include <stdio.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/xml/DocumentParser.h"
#include "platform/xml/EntitySubstitution.h"
#include "platform/xml/XmlOwnership.h"

namespace pixtora::xml_detail {
namespace {

namespace fs = std::filesystem;

thread_local StylesheetReadScope* tCurrentScope = nullptr;

xsltSecurityPrefsPtr gSecurity = nullptr;
xmlExternalEntityLoader gUnconfinedLoader = nullptr;

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& letter : lower) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return lower;
}

// The scheme of a URL, lower case ("http" for "HTTP://host/"); nothing for a path.
std::optional<std::string> SchemeOf(std::string_view url) {
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url.front()))) return std::nullopt;
    for (std::size_t i = 1; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == ':') return Lower(url.substr(0, i));
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    return std::nullopt;
}

// The local path a path or a file URL of this machine names; nothing for any other URL.
std::optional<std::string> LocalPathOf(std::string_view url) {
    const std::optional<std::string> scheme = SchemeOf(url);
    if (!scheme) return std::string(url);
    if (*scheme != "file") return std::nullopt;
    std::string_view rest = url.substr(scheme->size() + 1);
    if (!rest.starts_with("//")) {
        if (rest.starts_with('/')) return std::string(rest);
        return std::nullopt;
    }
    rest.remove_prefix(2);
    const std::string_view host = rest.substr(0, rest.find('/'));
    if (!host.empty() && Lower(host) != "localhost") return std::nullopt;
    return std::string(rest.substr(host.size()));
}

// The files a URL may name, in the order libxml2 tries them: the path as written, then
// with its %-escapes decoded. Empty for a URL that names no local file.
std::vector<std::string> LocalCandidates(const char* url) {
    std::vector<std::string> paths;
    if (url == nullptr) return paths;
    const std::optional<std::string> path = LocalPathOf(url);
    if (!path) return paths;
    paths.push_back(*path);
    char* decoded = xmlURIUnescapeString(path->c_str(), 0, nullptr);
    if (decoded != nullptr && *path != decoded) paths.emplace_back(decoded);
    xmlFree(decoded);
    return paths;
}

// The file parsed as the XML service parses every document, its names kept in the
// dictionary libxslt shares; null when it is not well-formed, when its entities would
// expand beyond the bound, or when it refers to entities that are never read.
xmlDocPtr Parsed(const ReadableFile& file, int options, xmlDictPtr dictionary) {
    OwnedDocument document(ParseOpenFile(::fileno(file.stream()), file.path(), options, dictionary));
    if (document && RefersToUnreadEntities(document.get())) document.reset();
    return document.release();
}

// Loads what a stylesheet imports, includes or reads with document(), once libxslt's
// check has let the read through. The file is opened below the scope's folder the one
// way a theme's files are read, and parsed as every document is. A file that is there
// but is no regular file of the folder, or cannot be parsed so, is refused; one that is
// not there is only missing, as with libxslt's own loader (document() then gives no
// node). Called from C: throws nothing.
xmlDocPtr LoadStylesheetRead(const xmlChar* uri, xmlDictPtr dictionary, int options, void*, xsltLoadType) {
    StylesheetReadScope* scope = tCurrentScope;
    if (scope == nullptr) return nullptr;
    try {
        bool missing = false;
        for (const std::string& path : LocalCandidates(reinterpret_cast<const char*>(uri))) {
            if (!scope->MayRead(path)) continue;
            const std::optional<ReadableFile> file = scope->Open(path);
            if (file && file->missing()) {
                missing = true;
                continue;
            }
            xmlDocPtr document = file && *file ? Parsed(*file, options, dictionary) : nullptr;
            if (document == nullptr) scope->Refuse();
            return document;
        }
        if (missing) return nullptr;
    } catch (...) {
    }
    scope->Refuse();
    return nullptr;
}

// Loads what libxml2 reads besides the document it was handed: external entities and
// document type definitions. Within a scope nothing: the files a stylesheet reads are
// parsed without them, so a read that comes here is one no stylesheet may make.
// Elsewhere as libxml2 would. Called from C: throws nothing.
xmlParserInputPtr ConfinedLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
    StylesheetReadScope* scope = tCurrentScope;
    if (scope == nullptr) return gUnconfinedLoader(url, id, context);
    scope->Refuse();
    return nullptr;
}

// libxslt's check before it loads a file. Called from C: throws nothing.
int CheckFileRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* path) {
    StylesheetReadScope* scope = tCurrentScope;
    if (scope == nullptr) return 0;
    try {
        if (path != nullptr && scope->MayRead(path)) return 1;
    } catch (...) {
    }
    scope->Refuse();
    return 0;
}

int RefuseNetworkRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char*) {
    if (tCurrentScope != nullptr) tCurrentScope->Refuse();
    return 0;
}

}  // namespace

StylesheetReadScope::StylesheetReadScope(const std::string& folder) : folder_(folder), enclosing_(tCurrentScope) {
    InitialiseLibraries();
    tCurrentScope = this;
}

StylesheetReadScope::~StylesheetReadScope() { tCurrentScope = enclosing_; }

bool StylesheetReadScope::MayRead(const std::string& path) const {
    if (!resolvedFolder_) {
        std::error_code error;
        fs::path folder = folder_.empty() ? fs::path() : fs::weakly_canonical(folder_, error);
        if (error) folder.clear();
        if (!folder.empty() && !folder.has_filename()) folder = folder.parent_path();
        resolvedFolder_ = std::move(folder);
    }
    const fs::path& folder = *resolvedFolder_;
    // libxml2 reads standard input for "-".
    if (folder.empty() || path.empty() || path == "-") return false;
    std::error_code error;
    const fs::path target = fs::weakly_canonical(path, error);
    if (error) return false;
    const auto [inFolder, inTarget] = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
    return inFolder == folder.end() && inTarget != target.end();
}

std::optional<ReadableFile> StylesheetReadScope::Open(const std::string& path) const {
    const fs::path top = fs::absolute(folder_).lexically_normal();
    const fs::path target = fs::absolute(path);
    auto step = target.begin();
    for (const fs::path& folderStep : top) {
        if (folderStep.empty()) continue;
        if (step == target.end() || *step != folderStep) return std::nullopt;
        ++step;
    }
    // The steps below the folder as they stand: ".." and links among them are for
    // ReadableFile to resolve inside the folder.
    std::string name;
    for (; step != target.end(); ++step) name += (name.empty() ? "" : "/") + step->string();
    return ReadableFile::OpenBelow(folder_, name);
}

void InstallStylesheetGuards() {
    gSecurity = xsltNewSecurityPrefs();
    if (gSecurity == nullptr) throw std::bad_alloc();
    xsltSetSecurityPrefs(gSecurity, XSLT_SECPREF_READ_FILE, CheckFileRead);
    xsltSetSecurityPrefs(gSecurity, XSLT_SECPREF_READ_NETWORK, RefuseNetworkRead);
    xsltSetSecurityPrefs(gSecurity, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(gSecurity, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(gSecurity, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    // Imports and includes are checked against the default preferences only.
    xsltSetDefaultSecurityPrefs(gSecurity);
    gUnconfinedLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(ConfinedLoader);
    xsltSetLoaderFunc(LoadStylesheetRead);
}

xsltSecurityPrefsPtr StylesheetSecurity() {
    InitialiseLibraries();
    return gSecurity;
}

}  // namespace pixtora::xml_detail
