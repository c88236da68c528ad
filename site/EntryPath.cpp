#include "site/EntryPath.h"

#include <cstdlib>

namespace pixtora {
namespace {

// The strftime pattern of a kind other than WeeklyPage; nullptr for an unknown kind.
const char* PatternOf(EntryPathKind kind) {
    switch (kind) {
        case EntryPathKind::SinglePage:
            return "%Y/%m/%d/%H%M%S";
        case EntryPathKind::DailyPage:
            return "%Y/%m/%d/";
        case EntryPathKind::MonthlyPage:
            return "%Y/%m/";
        case EntryPathKind::SingleAnchor:
            return "%y%m%d%H%M%S";
        case EntryPathKind::DailyAnchor:
            return "%y%m%d";
        case EntryPathKind::WeeklyPage:
            break;
    }
    return nullptr;
}

// The week number written with two digits at least.
std::string WeekText(int week) { return (week < 10 ? "0" : "") + std::to_string(week); }

}  // namespace

int WeekNumber(const std::tm& time) { return std::atoi(FormatTime(time, "%U").c_str()) + 1; }

int WeekNumber(CTime t) {
    std::tm local{};
    return ToLocalTime(t, local) ? WeekNumber(local) : 1;
}

std::string EntryPath(const std::tm& time, EntryPathKind kind) {
    if (kind == EntryPathKind::WeeklyPage) return FormatTime(time, "%Y/") + WeekText(WeekNumber(time));
    const char* pattern = PatternOf(kind);
    return pattern ? FormatTime(time, pattern) : "none";
}

std::string EntryPath(CTime t, EntryPathKind kind) {
    std::tm local{};
    if (ToLocalTime(t, local)) return EntryPath(local, kind);
    // Without a local time every form is empty, and the empty week text counts as week 0.
    if (kind == EntryPathKind::WeeklyPage) return WeekText(1);
    return PatternOf(kind) ? "" : "none";
}

}  // namespace pixtora
