#include "site/EntryPath.h"
#include "site/NodeQueries.h"
#include "site/SiteRenderer.h"
#include "store/Errors.h"
#include "store/LocalCalendar.h"
#include "store/OperationFailure.h"

namespace pixtora {
namespace {

// Months looked at on each side of the month shown.
constexpr int kMonthsLookedAt = 36;

// The file of the current month and of the months that get "prev" or "next" must exist;
// another month is left out when its file cannot be made.
void RequireFile(const XmlNode& file) {
    if (!file) throw ShortError("unable to make navigator file");
}

}  // namespace

CTime SiteRenderer::PrevMonthStart(CTime t) { return MonthStartOf(t, -1); }

CTime SiteRenderer::NextMonthStart(CTime t) { return MonthStartOf(t, 1); }

XmlNode SiteRenderer::GetMonthlyNavigatorNode(CTime t, const std::string& out, int count, const XmlDocument& log) {
    XmlNode nav;
    try {
        const CTime monthStart = MonthStartOf(t);
        if (auto cached = monthNavCache.find(monthStart); cached != monthNavCache.end()) {
            XmlNode copy = cached->second.cloneNode(true);
            if (!copy) throw ShortError("Unable to copy");
            return copy;
        }
        BuildMonthlyNavigator(t, monthStart, out, count, log, nav);
        // The cache keeps a copy of its own, so the page that gets the navigator can be
        // released once it is written.
        monthNavCache.emplace(monthStart, nav.cloneNode(true));
    } catch (...) {
        ShowOperationFailure("GetMonthlyNavigatorNode");
    }
    return nav;
}

void SiteRenderer::BuildMonthlyNavigator(CTime t, CTime monthStart, const std::string& out, int count,
                                         const XmlDocument& log, XmlNode& nav) {
    const EntryIndex& index = Entries(log);
    const XmlDocument& document = builderDocument_;
    nav = document.createElement("nav");
    nav.setAttribute("type", "monthly");
    const auto hasEntries = [&](CTime from, CTime to) {
        return index.AnyInRange(FormatTime(from, "%Y-%m-%d"), FormatTime(to, "%Y-%m-%d"));
    };

    // Earlier months, nearest first.
    CTime c = monthStart;
    for (int found = 0, tries = 0; found < count && tries < kMonthsLookedAt; ++tries) {
        const CTime p = PrevMonthStart(c);
        if (hasEntries(p, c)) {
            XmlNode file = CreateMonthlyNavFileNode(out, p);
            if (found == 0) {
                RequireFile(file);
                file.setAttribute("type", "prev");
            }
            ++found;
            nav.appendChild(std::move(file));
        }
        c = p;
    }

    XmlNode current = CreateMonthlyNavFileNode(out, t);
    RequireFile(current);
    current.setAttribute("type", "current");
    nav.appendChild(std::move(current));

    // Later months, nearest first.
    c = NextMonthStart(monthStart);
    for (int found = 0, tries = 0; found < count && tries < kMonthsLookedAt; ++tries) {
        const CTime x = NextMonthStart(c);
        if (hasEntries(c, x)) {
            XmlNode file = CreateMonthlyNavFileNode(out, c);
            if (found == 0) {
                RequireFile(file);
                file.setAttribute("type", "next");
            }
            ++found;
            nav.appendChild(std::move(file));
        }
        c = x;
    }
}

XmlNode SiteRenderer::CreateMonthlyNavFileNode(const std::string& out, CTime t) {
    XmlNode file;
    try {
        const XmlDocument& document = builderDocument_;
        file = document.createElement("file");
        AppendTextElement(file, document, "title", FormatTime(t, "%B %Y"));
        AppendTextElement(file, document, "date", FormatTime(t, "%Y-%m-%d"));
        file.setAttribute("filename", basePath + EntryPath(t, EntryPathKind::MonthlyPage) + out);
    } catch (...) {
        ShowOperationFailure("CreateMonthlyNavFileNode");
    }
    return file;
}

}  // namespace pixtora
