#include "site/EntryPath.h"
#include "site/NodeQueries.h"
#include "site/SiteRenderer.h"
#include "store/Errors.h"
#include "store/LocalCalendar.h"
#include "store/LocalTime.h"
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
    std::tm day{};
    if (!ToLocalTime(t, day)) {
        ShowOperationFailure("GetMonthlyNavigatorNode");
        return {};
    }
    return MonthlyNavigatorOf(day, out, count, log);
}

XmlNode SiteRenderer::MonthlyNavigatorOf(const std::tm& day, const std::string& out, int count,
                                         const XmlDocument& log) {
    XmlNode nav;
    try {
        const CTime monthStart = FirstInstantOfDay(day.tm_year + 1900, day.tm_mon + 1, 1);
        if (auto cached = monthNavCache.find(monthStart); cached != monthNavCache.end()) {
            XmlNode copy = cached->second.cloneNode(true);
            if (!copy) throw ShortError("Unable to copy");
            return copy;
        }
        BuildMonthlyNavigator(day, out, count, log, nav);
        // The cache keeps a copy of its own, so the page that gets the navigator can be
        // released once it is written.
        monthNavCache.emplace(monthStart, nav.cloneNode(true));
    } catch (...) {
        ShowOperationFailure("GetMonthlyNavigatorNode");
    }
    return nav;
}

void SiteRenderer::BuildMonthlyNavigator(const std::tm& day, const std::string& out, int count,
                                         const XmlDocument& log, XmlNode& nav) {
    const EntryIndex& index = Entries(log);
    const XmlDocument& document = builderDocument_;
    nav = document.createElement("nav");
    nav.setAttribute("type", "monthly");
    // Months step on the calendar, so the walk may reach months outside the log's range,
    // which have no entries.
    const int year = day.tm_year + 1900;
    const int month = day.tm_mon + 1;
    const auto first = [&](int monthsLater) { return CalendarDay(year, month + monthsLater, 1); };
    const auto hasEntries = [&](int monthsLater) {
        return index.AnyInRange(FormatTime(first(monthsLater), "%Y-%m-%d"),
                                FormatTime(first(monthsLater + 1), "%Y-%m-%d"));
    };
    // The month before or after, as far as looked at, and the type of the nearest one.
    const auto appendMonths = [&](int step, const char* nearest) {
        for (int found = 0, tries = 1; found < count && tries <= kMonthsLookedAt; ++tries) {
            if (!hasEntries(step * tries)) continue;
            const std::tm start = first(step * tries);
            XmlNode file = MonthlyNavFile(out, &start);
            if (found == 0) {
                RequireFile(file);
                file.setAttribute("type", nearest);
            }
            ++found;
            nav.appendChild(std::move(file));
        }
    };

    appendMonths(-1, "prev");
    XmlNode current = MonthlyNavFile(out, &day);
    RequireFile(current);
    current.setAttribute("type", "current");
    nav.appendChild(std::move(current));
    appendMonths(1, "next");
}

XmlNode SiteRenderer::CreateMonthlyNavFileNode(const std::string& out, CTime t) {
    std::tm local{};
    return MonthlyNavFile(out, ToLocalTime(t, local) ? &local : nullptr);
}

XmlNode SiteRenderer::MonthlyNavFile(const std::string& out, const std::tm* day) {
    XmlNode file;
    try {
        const XmlDocument& document = builderDocument_;
        file = document.createElement("file");
        AppendTextElement(file, document, "title", day ? FormatTime(*day, "%B %Y") : std::string());
        AppendTextElement(file, document, "date", day ? FormatTime(*day, "%Y-%m-%d") : std::string());
        file.setAttribute("filename", basePath + (day ? EntryPath(*day, EntryPathKind::MonthlyPage) : "") + out);
    } catch (...) {
        ShowOperationFailure("CreateMonthlyNavFileNode");
    }
    return file;
}

}  // namespace pixtora
