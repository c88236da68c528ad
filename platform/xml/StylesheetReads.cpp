#include "platform/xml/StylesheetReads.h"

#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <libxml/xmlIO.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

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

// Parser input holding the file's bytes, read here, so that the file checked is the
// file read. Null when it cannot be read.
xmlParserInputPtr OpenInput(const std::string& path, xmlParserCtxtPtr context) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return nullptr;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return nullptr;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
    xmlParserInputBufferPtr buffer =
        xmlParserInputBufferCreateMem(bytes.data(), static_cast<int>(bytes.size()), XML_CHAR_ENCODING_NONE);
    if (buffer == nullptr) return nullptr;
    xmlParserInputPtr input = xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE);
    if (input == nullptr) {
        xmlFreeParserInputBuffer(buffer);
        return nullptr;
    }
    // The base against which the file's own relative references resolve.
    input->filename = reinterpret_cast<const char*>(xmlStrdup(reinterpret_cast<const xmlChar*>(path.c_str())));
    return input;
}

// Loads what libxml2 reads besides the document it was handed. Within a scope only the
// files below its folder; elsewhere as libxml2 would. Called from C: throws nothing.
xmlParserInputPtr ConfinedLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
    StylesheetReadScope* scope = tCurrentScope;
    if (scope == nullptr) return gUnconfinedLoader(url, id, context);
    try {
        const std::vector<std::string> candidates = LocalCandidates(url);
        bool outside = candidates.empty();
        for (const std::string& path : candidates) {
            if (!scope->MayRead(path)) {
                outside = true;
            } else if (xmlParserInputPtr input = OpenInput(path, context)) {
                return input;
            }
        }
        if (!outside) return nullptr;
    } catch (...) {
    }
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
}

xsltSecurityPrefsPtr StylesheetSecurity() {
    InitialiseLibraries();
    return gSecurity;
}

}  // namespace pixtora::xml_detail
