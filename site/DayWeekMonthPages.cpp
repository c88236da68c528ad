#include "platform/MessageBox.h"
#include "site/EntryPath.h"
#include "site/NodeQueries.h"
#include "site/SiteRenderer.h"
#include "store/Errors.h"
#include "store/LocalCalendar.h"
#include "store/OperationFailure.h"

namespace pixtora {
namespace {

// The pages RenderDWM makes, as the end of a publish names them when some are missing.
const char* const kPagesOfDays = "daily, weekly or monthly pages";

}  // namespace

int SiteRenderer::RenderDWM(std::string dailyXsl, std::string weeklyXsl, std::string monthlyXsl, std::string outext,
                            std::string out) {
    XmlDocument daily, weekly, monthly;
    try {
        daily = LoadStylesheet(dailyXsl);
        weekly = LoadStylesheet(weeklyXsl);
        monthly = LoadStylesheet(monthlyXsl);
    } catch (...) {
        leftOut.PagesOf(kPagesOfDays);
        ShowMessage("RenderDWM() Error reading in stylesheets", "Error");
        return 0;
    }

    try {
        const XmlDocument& log = database->document();
        // One walk of the log per kind of page, so that only the group at hand and its
        // page are held at any time; only the first reports an error.
        const auto render = [&](PageKind kind, const XmlDocument& stylesheet, const std::string& stylesheetName) {
            return [&, kind](XmlDocument& section) {
                if (Stopped()) throw StoppedByUser();
                XmlDocument page = NewPage(true);
                XmlNode root = page.documentElement();
                const XmlNode group = root.appendChild(section.documentElement());
                const std::string number = kind == PageKind::Weekly
                                               ? RequireAttribute(group, "number", "unable to get date attribute")
                                               : std::string();
                // The page's day, which the group names after its newest entry.
                const DateFields day =
                    ReadDateColumns(RequireAttribute(group, "datestd", "unable to get date attribute"));
                const std::tm date = CalendarDay(day.year, day.month, day.day);
                root.appendChild(CalendarOf(date, log, out, outext));
                root.appendChild(MonthlyNavigatorOf(date, out, 6, log));

                PageOutput output{kind, "RenderDWM", stylesheetName, {}, {}, 0};
                if (kind == PageKind::Daily) {
                    output.localName = FormatTime(date, "%Y-%m-%d-daily.html");
                    output.remotePath = EntryPath(date, EntryPathKind::DailyPage) + out;
                } else if (kind == PageKind::Weekly) {
                    output.localName = FormatTime(date, "%Y%m-") + number + ".html";
                    output.remotePath = EntryPath(date, EntryPathKind::WeeklyPage) + "." + outext;
                } else {
                    output.localName = FormatTime(date, "%Y%m") + "m.html";
                    output.remotePath = EntryPath(date, EntryPathKind::MonthlyPage) + out;
                }
                PublishPage(page, stylesheet, output);
            };
        };
        const GroupSink none;
        GetDailyWeeklyMonthlyNodes(outext, out, log, render(PageKind::Daily, daily, dailyXsl), none, none);
        GetDailyWeeklyMonthlyNodes(outext, out, log, none, render(PageKind::Weekly, weekly, weeklyXsl), none, false);
        GetDailyWeeklyMonthlyNodes(outext, out, log, none, none, render(PageKind::Monthly, monthly, monthlyXsl), false);
    } catch (const StoppedByUser&) {
        // Nothing more is made once the publish is stopped, and nothing is said.
    } catch (const ShortError& error) {
        leftOut.PagesOf(kPagesOfDays);
        ShowMessage(error.what(), "Error");
    } catch (...) {
        leftOut.PagesOf(kPagesOfDays);
        ShowOperationFailure("RenderDWM");
    }
    return 1;
}

}  // namespace pixtora
