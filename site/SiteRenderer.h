#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "site/EntryGroups.h"
#include "site/EntryIndex.h"
#include "site/LeftOut.h"
#include "site/PublishProgress.h"
#include "site/UploadItem.h"
#include "store/DateTime.h"
#include "store/Settings.h"
#include "platform/xml/XmlDocument.h"
#include "store/XmlEntryDatabase.h"

namespace pixtora {

// The form of the element CreateImageNode makes for one image file of an entry.
enum class ImageNodeKind {
    SitePath = 0,   // attributes name (base path + stored path) and type
    UrlText = 1,    // text: site URL + stored path
    UrlSource = 2,  // attribute src: site URL + stored path
};

// XML documents, each holding one week element as its document element, newest first.
using DocumentList = std::deque<XmlDocument>;

// Receives the day, week or month documents of GetDailyWeeklyMonthlyNodes one by one,
// newest first, each as soon as its group is complete.
using GroupSink = std::function<void(XmlDocument&)>;

// Turns the log and the theme into the site's pages in the output folder and collects
// what a publish uploads. One renderer serves one publish; the log's document must not
// change while it lives, because the renderer reads its entries once and keeps them.
//
// Error convention: the operations that render or build a node catch what is raised
// inside them and show one box under the caption "Error" (mostly the operation's name
// followed by "() Exception occurred"), then return so that the publish goes on;
// CreateEntryNode, CreateImageNode and BuildImageUploadList let errors through. The
// rendering operations note in leftOut what such an error, or a page, theme file or
// entry they skip, leaves out of the site.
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
    // dialog, 1 otherwise. The text may come from a theme, a log or a server: its
    // control characters and line separators are replaced, so it stays one line.
    int LogLine(const std::string& text);
    // As LogLine, and moves the progress bar to percent.
    int ReportProgress(const std::string& text, int percent);
    // Shows a box under the caption "Error" about a file the publish skips, for the
    // first such file of the publish only; the log names each of them.
    void ShowSkippedFileOnce(const std::string& text);

    // Reads theme.xml from the theme folder and renders the whole site into the output
    // folder: the index page, the daily, weekly and monthly pages, the feed, the
    // single-entry pages and, for a new theme, the theme's files, reporting each step.
    // A theme whose out or outext would lead out of the server directory renders nothing.
    // Once the publish is stopped it makes nothing more.
    int RenderAll();
    // Queues the theme's files (the file children of theme/files) while NewTheme is 1.
    // Names and destinations may separate folders with "\" or "/"; a leading one starts
    // at the theme folder or at the server directory. A file whose path would leave
    // either is skipped and named in the log, and the first one in a box.
    int QueueThemeFiles(const XmlNode& files);

    // The index page: the newest entry or week, both navigators and the calendar of the
    // newest entry, transformed with the stylesheet xsl into index.html.
    int RenderIndex(std::string xsl, std::string out, std::string outext, std::string type);
    // The index page's content: the newest entry for type "single", the newest week for
    // "weekly", nothing otherwise.
    XmlNode GetIndexNode(const std::string& type, const std::string& outext, const std::string& out,
                         const XmlDocument& log);
    // One page per day, week and month that has entries. 0 when a stylesheet cannot be
    // read (then no page is made), 1 otherwise.
    int RenderDWM(std::string dailyXsl, std::string weeklyXsl, std::string monthlyXsl, std::string outext,
                  std::string out);
    // One page per entry, transformed with single_page.xsl.
    int RenderSingle(std::string out, std::string outext);
    // The RSS 2.0 feed rss.xml with the 20 newest entries.
    int RenderRSS(std::string outext);

    // The log's entries grouped by week (year and Sunday-first week number), newest
    // first: week elements holding day elements holding entry elements. With firstOnly 1
    // only the newest week. from: the earliest entry time to include, 0 for all.
    DocumentList GetWeeklyNodes(CTime from, const std::string& outext, const std::string& out, const XmlDocument& log,
                                int firstOnly);
    // Hands over one document per day, per week and per month that has entries, newest
    // first, each group element holding its days and entries; every group comes once,
    // with all its entries, whatever their order in the log. A kind whose sink is empty
    // is not built. On an error it stops, shows its box when asked to report, and has
    // handed over the groups built before. What a sink raises passes through to the
    // caller.
    int GetDailyWeeklyMonthlyNodes(const std::string& outext, const std::string& out, const XmlDocument& log,
                                   const GroupSink& days, const GroupSink& weeks, const GroupSink& months,
                                   bool report = true);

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
    // What the rendering left out of the site: theme, pages, theme files, entries.
    LeftOut leftOut;
    // A private copy of the calendar built for each month start.
    std::map<CTime, XmlNode> calendarCache;
    // A private copy of the monthly navigator built for each month start.
    std::map<CTime, XmlNode> monthNavCache;
    // The progress dialog (not owned); null when there is none.
    PublishProgress* dialog = nullptr;
    // The operations, memory and processor time the transformation of one page may take
    // (see TransformLimits); a page whose stylesheet runs past any of them is skipped
    // like any page it cannot make. Stop is added to them while a dialog watches.
    TransformLimits transformLimits;

private:
    // The kinds of pages, each with its stylesheet.
    enum class PageKind { Index, Daily, Weekly, Monthly, Single };
    // Where a page goes, and who makes it.
    struct PageOutput {
        PageKind kind;
        // The operation that renders the page, named in the box of a failed stylesheet.
        const char* operation;
        std::string stylesheetName;
        // The file's name in the output folder and its path on the server.
        std::string localName;
        std::string remotePath;
        int deleteAfterUpload;
    };

    // Loads a file of the theme folder (theme.xml or a stylesheet), read only when it is
    // a regular file inside the folder, links included; one that cannot be read is named
    // in the log with the reason. False when it cannot be read or is not well-formed.
    bool LoadThemeFile(const std::string& name, XmlDocument& document);
    // Loads a stylesheet of the theme folder; raises "Unable to load XSL stylesheet into
    // the parser" when it cannot be read.
    XmlDocument LoadStylesheet(const std::string& fileName);
    // A new page document with its root page and the head: title, description,
    // basepath, homepage, or with the description last.
    XmlDocument NewPage(bool descriptionLast) const;
    // Transforms the page, writes it and queues it. A stylesheet that fails or gives
    // nothing skips the page: it is named in the log, and the first failure of a page
    // kind in the publish shows a box. Once the publish is stopped no page is made, and
    // Stop ends a transformation under way at once, without a word.
    void PublishPage(const XmlDocument& page, const XmlDocument& stylesheet, const PageOutput& output);
    // True once the user has stopped the publish: the dialog's running flag is 0.
    bool Stopped() const;
    // Raised to leave a walk over the log once the publish is stopped.
    struct StoppedByUser {};

    // The entries of the log's document that the pages can show, read on first use; the
    // entries they cannot show are then named in the log, and the first in a box.
    const EntryIndex& Entries(const XmlDocument& log);
    // Builds the entry element into result step by step, so a caller that catches the
    // error keeps what was built; the thumbnail image is added only when asked for.
    void BuildEntryElement(const std::string& outext, const std::string& out, const EntryIndex::Entry& entry,
                           bool withThumbnail, XmlNode& result);
    // CreateEntryNode and CreateNavFileNode for an entry whose date was read already.
    XmlNode EntryNode(const std::string& outext, const std::string& out, const EntryIndex::Entry& entry);
    XmlNode NavFile(const std::string& outext, const EntryIndex::Entry& entry);
    // The document of one group of entries (the positions of its entries in the index):
    // a week or month element holding its days, or a day element, each holding entries.
    XmlDocument GroupDocument(GroupKind kind, const EntryIndex& index, const std::vector<std::size_t>& group,
                              const std::string& outext, const std::string& out);
    // A day element of the document for one day's entries, holding their entry elements.
    XmlNode DayElement(const XmlDocument& document, const EntryIndex& index, const std::vector<std::size_t>& day,
                       const std::string& outext, const std::string& out);

    // GetCalendarNode and GetMonthlyNavigatorNode for a local day, which the pages of a
    // day and the pages of an entry take from their key: the month shown is the day's.
    XmlNode CalendarOf(const std::tm& day, const XmlDocument& log, const std::string& out, const std::string& outext);
    XmlNode MonthlyNavigatorOf(const std::tm& day, const std::string& out, int count, const XmlDocument& log);
    // CreateMonthlyNavFileNode for a local day; with none, the texts are empty.
    XmlNode MonthlyNavFile(const std::string& out, const std::tm* day);
    // GetSingleNavigatorNode around the entry at position around of the index, or,
    // without it, around the entries whose time is t (the newest count for t 0).
    XmlNode SingleNavigator(const XmlDocument& log, std::optional<std::size_t> around, CTime t,
                            const std::string& outext, int count);

    // The builders behind the node operations: each fills the element it is given as
    // it goes and raises on the first error, so the operation keeps the partial result.
    // Their grids and walks may reach days and months outside the log's range, which
    // have no entries, and show nothing of them but the days of the grid.
    void BuildCalendar(const std::tm& day, const XmlDocument& log, const std::string& out, const std::string& outext,
                       XmlNode& calendar);
    void BuildMonthlyNavigator(const std::tm& day, const std::string& out, int count, const XmlDocument& log,
                               XmlNode& nav);
    void AppendNeighbours(const EntryIndex& index, std::size_t position, const std::string& outext, int count,
                          XmlNode& nav);

    std::unique_ptr<EntryIndex> entries_;
    // The document the node builders make their elements in, outside its tree; a page
    // takes them over when they are appended to it.
    XmlDocument builderDocument_;
    // The page kinds whose stylesheet failed in this publish.
    std::set<PageKind> failedKinds_;
    // Whether a box has shown a skipped file in this publish.
    bool skippedFileShown_ = false;
};

}  // namespace pixtora
