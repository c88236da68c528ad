#pragma once

#include <map>
#include <memory>
#include <string>

#include "site/EntryIndex.h"
#include "site/PublishProgress.h"
#include "site/UploadItem.h"
#include "store/DateTime.h"
#include "store/Settings.h"
#include "store/XmlDocument.h"
#include "store/XmlEntryDatabase.h"

namespace pixtora {

// The form of the element CreateImageNode makes for one image file of an entry.
enum class ImageNodeKind {
    SitePath = 0,   // attributes name (base path + stored path) and type
    UrlText = 1,    // text: site URL + stored path
    UrlSource = 2,  // attribute src: site URL + stored path
};

// Turns the log and the theme into the site's pages in the output folder and collects
// what a publish uploads. One renderer serves one publish; the log's document must not
// change while it lives, because the renderer reads its entries once and keeps them.
//
// Error convention: the operations that render or build a node catch what is raised
// inside them and show one box under the caption "Error" (mostly the operation's name
// followed by "() Exception occurred"), then return so that the publish goes on;
// CreateEntryNode, CreateImageNode and BuildImageUploadList let errors through.
class SiteRenderer {
public:
    SiteRenderer();
    ~SiteRenderer();
    SiteRenderer(const SiteRenderer&) = delete;
    SiteRenderer& operator=(const SiteRenderer&) = delete;

    // Keeps the settings and derives the base path from the site URL: the URL's path
    // (from the first "/" behind the host), "/" for an empty URL, always ending in "/".
    void SetSiteBase(Settings* settings);

    // Appends a line to the progress dialog's log while the publish runs. 0 without a
    // dialog, 1 otherwise.
    int LogLine(const std::string& text);
    // As LogLine, and moves the progress bar to percent.
    int ReportProgress(const std::string& text, int percent);

    // Puts the image files of the entries dated from `since` on (all entries when it is
    // 0) at the front of the upload list: oldest entry first, thumbnail before main
    // image. Reports "Build list of images to upload..." at 50.
    int BuildImageUploadList();

    // The entry element a page shows for an entry of the log: six links and anchors,
    // title, formatted date, caption, author and both images. Raises on a malformed entry.
    XmlNode CreateEntryNode(const std::string& outext, const std::string& out, const XmlNode& entry);
    // An element named elementName for the entry's image source of sourceType ("default"
    // or "thumb"), in the given form, with the source's height and width when stored.
    XmlNode CreateImageNode(const XmlNode& entry, const std::string& sourceType, const std::string& elementName,
                            ImageNodeKind kind);
    // The entry element, main image only, of the entry with this date (the newest entry
    // for 0). Reports its own errors and then gives what it built so far.
    XmlNode GetSingleEntryNode(CTime date, const std::string& outext, const std::string& out,
                               const XmlDocument& log);

    // The "single" navigator: the entries around the one dated t, count on each side
    // (the newest count entries for t 0). Built anew on every call.
    XmlNode GetSingleNavigatorNode(CTime t, const std::string& outext, int count, const XmlDocument& log);
    // One navigator file: link, title, formatted date and thumbnail of an entry.
    XmlNode CreateNavFileNode(const std::string& outext, const XmlNode& entry);

    // The calendar of t's month in whole Sunday-to-Saturday weeks, with links to the
    // weekly pages and to the daily pages of the days that have entries. Built once per
    // month; later calls get a copy. Raises TimeConversionError when the month's start
    // cannot be represented.
    XmlNode GetCalendarNode(const CTime& t, const XmlDocument& log, const std::string& out,
                            const std::string& outext);

    // The "monthly" navigator: up to count months with entries on each side of t's
    // month (within 36 months), and t's own month. Built once per month; later calls of
    // that month get a copy of the first result.
    XmlNode GetMonthlyNavigatorNode(CTime t, const std::string& out, int count, const XmlDocument& log);
    // One navigator file: month name, date and link of the monthly page of t's month.
    XmlNode CreateMonthlyNavFileNode(const std::string& out, CTime t);
    // The local start of the month before, or after, the month of t; raises
    // TimeConversionError when it cannot be represented.
    CTime PrevMonthStart(CTime t);
    CTime NextMonthStart(CTime t);

    // The settings of the publish (not owned).
    Settings* settings = nullptr;
    // The log (not owned); the renderer reads its document and never changes it.
    XmlEntryDatabase* database = nullptr;
    // EarliestNotPublished when the publish began; 0: every entry's images.
    CTime since = 0;
    // The site's base path, beginning and ending with "/".
    std::string basePath;
    // What the publish uploads, in upload order.
    UploadList uploads;
    // A private copy of the calendar built for each month start.
    std::map<CTime, XmlNode> calendarCache;
    // A private copy of the monthly navigator built for each month start.
    std::map<CTime, XmlNode> monthNavCache;
    // The progress dialog (not owned); null when there is none.
    PublishProgress* dialog = nullptr;

private:
    // The entries of the log's document, read on first use.
    const EntryIndex& Entries(const XmlDocument& log);
    // Builds the entry element into result step by step, so a caller that catches the
    // error keeps what was built; the thumbnail image is added only when asked for.
    void BuildEntryElement(const std::string& outext, const std::string& out, const EntryIndex::Entry& entry,
                           bool withThumbnail, XmlNode& result);
    // CreateEntryNode and CreateNavFileNode for an entry whose date was read already.
    XmlNode EntryNode(const std::string& outext, const std::string& out, const EntryIndex::Entry& entry);
    XmlNode NavFile(const std::string& outext, const EntryIndex::Entry& entry);
    // The builders behind the node operations: each fills the element it is given as
    // it goes and raises on the first error, so the operation keeps the partial result.
    void BuildCalendar(CTime t, CTime monthStart, const XmlDocument& log, const std::string& out,
                       const std::string& outext, XmlNode& calendar);
    void BuildMonthlyNavigator(CTime t, CTime monthStart, const std::string& out, int count,
                               const XmlDocument& log, XmlNode& nav);
    void BuildSingleNavigator(const EntryIndex& index, CTime t, const std::string& outext, int count, XmlNode& nav);

    std::unique_ptr<EntryIndex> entries_;
};

}  // namespace pixtora
