#pragma once

// What the stylesheets of a theme may read. Themes are shared and downloaded: a
// stylesheet is no program and must not read the user's files or reach the network.
// While a scope lives, the stylesheets that its thread compiles and runs read only the
// regular files below one folder; every other read (another folder, any network
// address, a file behind a link out of the folder, a FIFO or a device) is refused and
// fails what asked for it. The guards are libxslt's security preferences, which libxslt
// consults before it loads an import, an include or a document(); libxslt's document
// loader, which then opens the file through ReadableFile and parses it as the XML
// service parses every document (its entities substituted once, none read from
// elsewhere); and the parser's loader of external resources, which within a scope reads
// nothing.

#include <filesystem>
#include <optional>
#include <string>

#include <libxslt/security.h>

#include "platform/ReadableFile.h"

namespace pixtora::xml_detail {

class StylesheetReadScope {
public:
    // Confines the calling thread's stylesheets to the files below folder; an empty
    // folder lets them read nothing.
    explicit StylesheetReadScope(const std::string& folder);
    // Lifts the confinement (restores an enclosing scope's).
    ~StylesheetReadScope();
    StylesheetReadScope(const StylesheetReadScope&) = delete;
    StylesheetReadScope& operator=(const StylesheetReadScope&) = delete;

    // True once a read was refused while the scope lived.
    bool refused() const { return refused_; }

    // Whether the file at path (as the libraries give it, possibly relative to the
    // working folder) lies below the folder.
    bool MayRead(const std::string& path) const;
    // Opens the file at path, given as MayRead takes it, the one way a theme's files are
    // read (ReadableFile::OpenBelow): its steps below the folder are resolved inside the
    // folder, links included. Nothing when path does not start with the folder's own.
    std::optional<ReadableFile> Open(const std::string& path) const;
    // Notes a refused read.
    void Refuse() { refused_ = true; }

private:
    std::string folder_;
    // The folder, absolute with links resolved, once a read was checked; empty when
    // nothing may be read. Most transformations read nothing, so it is found lazily.
    mutable std::optional<std::filesystem::path> resolvedFolder_;
    bool refused_ = false;
    StylesheetReadScope* enclosing_;
};

// Installs the guards; called once, when the libraries are initialised, before any
// document is parsed.
void InstallStylesheetGuards();

// The security preferences of every transformation, also libxslt's default for
// compiling: reads as the calling thread's scope allows (none without a scope), no
// network, no file written, no folder created.
xsltSecurityPrefsPtr StylesheetSecurity();

}  // namespace pixtora::xml_detail
