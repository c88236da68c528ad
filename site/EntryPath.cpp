#include "site/EntryPath.h"

#include <cstdlib>

namespace pixtora {

int WeekNumber(CTime t) { return std::atoi(FormatTime(t, "%U").c_str()) + 1; }

std::string EntryPath(CTime t, EntryPathKind kind) {
    switch (kind) {
        case EntryPathKind::SinglePage:
            return FormatTime(t, "%Y/%m/%d/%H%M%S");
        case EntryPathKind::DailyPage:
            return FormatTime(t, "%Y/%m/%d/");
        case EntryPathKind::WeeklyPage: {
            const int week = WeekNumber(t);
            return FormatTime(t, "%Y/") + (week < 10 ? "0" : "") + std::to_string(week);
        }
        case EntryPathKind::MonthlyPage:
            return FormatTime(t, "%Y/%m/");
        case EntryPathKind::SingleAnchor:
            return FormatTime(t, "%y%m%d%H%M%S");
        case EntryPathKind::DailyAnchor:
            return FormatTime(t, "%y%m%d");
    }
    return "none";
}

}  // namespace pixtora
