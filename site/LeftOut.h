#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/DateTime.h"

namespace pixtora {

// What a publish left out of the site while it rendered it: what theme.xml could not
// give, the pages and theme files it skipped and the entries the pages cannot show. Each
// of them is named in the log where it happens; the publish reads this record at its end,
// so that a site made only in part never counts as a success.
class LeftOut {
public:
    // theme.xml could not be read or used whole: what it names from there on is missing.
    void Theme();
    // Pages of one kind are missing, some or all of them ("single-entry pages").
    void PagesOf(const std::string& kind);
    // One page was skipped.
    void Page();
    // One of the theme's files was skipped.
    void ThemeFile();
    // An entry the pages cannot show, by its date text (empty when it has none).
    void Entry(const std::string& dateText);

    // Whether nothing was left out.
    bool empty() const;
    // One line for the progress log that names what was left out.
    std::string Summary() const;
    // How far EarliestNotPublished may move in a publish that began at `since` and still
    // select the images of every left-out entry that this publish selects (those dated
    // at or after `since`): the end of the day before the earliest such entry's day, or
    // `since` itself when that lies later. Nothing when no such entry holds the mark.
    std::optional<CTime> MarkLimit(CTime since) const;

private:
    bool theme_ = false;
    std::vector<std::string> pageKinds_;
    int pages_ = 0;
    int themeFiles_ = 0;
    std::vector<std::string> entryDates_;
};

}  // namespace pixtora
