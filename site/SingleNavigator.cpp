/*
 * Builds the "single" navigator: a nav element listing links to entry pages near an entry.
 * SingleNavigator has three modes. It lists the neighbours of a given position; with no position
 * and t of 0, it lists the newest entries; otherwise, it lists the neighbours of every entry whose
 * time equals t. The index is ordered newest first, so in AppendNeighbours, entries before a
 * position are newer and the nearest one gets "next"; entries after it are older and the nearest
 * one gets "prev". NavFile makes each file element. A failure is reported, and the nav built up to
 * that point is returned.
 */
#include <algorithm>

#include "site/EntryPath.h"
#include "site/NodeQueries.h"
#include "site/SiteRenderer.h"
#include "store/EntryElement.h"
#include "store/Errors.h"
#include "store/OperationFailure.h"

namespace pixtora {
namespace {

// The file of the requested entry or of a neighbour that gets "next" or "prev" must
// exist; the other neighbours are left out when theirs cannot be made.
void RequireFile(const XmlNode& file) {
    // The throw reaches SingleNavigator's catch, which returns the nav built so far.
    if (!file) throw ShortError("unable to make navigator file");
}

}  // namespace

XmlNode SiteRenderer::GetSingleNavigatorNode(CTime t, const std::string& outext, int count,
                                             const XmlDocument& log) {
    // Without a position, the entries are found by t.
    return SingleNavigator(log, std::nullopt, t, outext, count);
}

XmlNode SiteRenderer::SingleNavigator(const XmlDocument& log, std::optional<std::size_t> around, CTime t,
                                      const std::string& outext, int count) {
    XmlNode nav;
    try {
        const EntryIndex& index = Entries(log);
        const XmlDocument& document = builderDocument_;
        nav = document.createElement("nav");
        nav.setAttribute("type", "single");
        // A position wins over t, which is then ignored.
        if (around) {
            AppendNeighbours(index, *around, outext, count, nav);
        } else if (t == 0) {
            // The newest entries, without a type.
            const std::size_t shown =
                std::min<std::size_t>(index.entries().size(), static_cast<std::size_t>(std::max(count, 0)));
            for (std::size_t j = 0; j < shown; ++j) nav.appendChild(NavFile(outext, index.entries()[j]));
        } else {
            // Entries may share a time, so several runs, each with its own "current", can follow
            // one another; no match leaves the nav empty.
            for (const std::size_t match : index.FindTime(t)) AppendNeighbours(index, match, outext, count, nav);
        }
    } catch (...) {
        ShowOperationFailure("GetSingleNavigatorNode");
    }
    return nav;
}

void SiteRenderer::AppendNeighbours(const EntryIndex& index, std::size_t position, const std::string& outext,
                                    int count, XmlNode& nav) {
    const std::vector<EntryIndex::Entry>& entries = index.entries();
    // Signed values let i - reach fall below zero before it is clamped. For position 2 and count
    // 6, k runs over 0 and 1, and l runs from 3 up to 8 or the last entry.
    const long long n = static_cast<long long>(entries.size());
    const long long i = static_cast<long long>(position);
    const long long reach = std::max(count, 0);
    for (long long k = std::max(0LL, i - reach); k < i; ++k) {
        XmlNode file = NavFile(outext, entries[static_cast<std::size_t>(k)]);
        // Only the nearest newer entry must exist; farther ones are appended as NavFile returns
        // them.
        if (k == i - 1) {
            RequireFile(file);
            file.setAttribute("type", "next");
        }
        nav.appendChild(std::move(file));
    }
    XmlNode current = NavFile(outext, entries[position]);
    RequireFile(current);
    current.setAttribute("type", "current");
    RequireFile(nav.appendChild(std::move(current)));
    for (long long l = i + 1; l < n && l <= i + reach; ++l) {
        XmlNode file = NavFile(outext, entries[static_cast<std::size_t>(l)]);
        if (l == i + 1) {
            RequireFile(file);
            file.setAttribute("type", "prev");
        }
        nav.appendChild(std::move(file));
    }
}

XmlNode SiteRenderer::CreateNavFileNode(const std::string& outext, const XmlNode& entry) {
    // Builds the index record of a lone element, so it gets the same treatment as the log's
    // entries.
    return NavFile(outext, EntryIndex::Read(entry));
}

XmlNode SiteRenderer::NavFile(const std::string& outext, const EntryIndex::Entry& indexed) {
    const XmlNode& entry = indexed.node;
    try {
        const XmlDocument& document = builderDocument_;
        XmlNode file = document.createElement("file");

        // A missing title element throws; an empty title is shown as "No Title".
        const std::string title = RequireChild(entry, "title", "unable to do xpath").text();
        AppendTextElement(file, document, "title", title.empty() ? "No Title" : title);
        // One broken-down time gives both the shown date and the page path, so the link and the
        // date agree.
        const std::tm& t = ShownTime(indexed);
        AppendTextElement(file, document, "date", FormatTime(t, settings->DateFormat));
        file.setAttribute("filename", basePath + EntryPath(t, EntryPathKind::SinglePage) + "." + outext);

        // A thumbnail is added only when the entry has a thumb image source; its name is made
        // site-relative with basePath.
        if (const XmlNode source = FindImageSource(entry, "thumb")) {
            XmlNode thumbnail = AppendTextElement(file, document, "thumbnail", title);
            if (std::optional<std::string> name = source.attribute("name")) {
                thumbnail.setAttribute("name", basePath + *name);
            }
            if (std::optional<std::string> height = source.attribute("height")) {
                thumbnail.setAttribute("height", *height);
            }
            if (std::optional<std::string> width = source.attribute("width")) thumbnail.setAttribute("width", *width);
        }
        return file;
    } catch (...) {
        ShowOperationFailure("CreateNavFileNode");
        // The empty handle lets RequireFile decide whether this file was required.
        return {};
    }
}

}  // namespace pixtora
