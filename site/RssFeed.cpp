#include <cstdio>
#include <filesystem>
#include <system_error>

#include "site/EntryPath.h"
#include "site/NodeQueries.h"
#include "site/SiteRenderer.h"
#include "store/OperationFailure.h"

namespace pixtora {
namespace {

// The namespace of the feed's pb:thumb elements.
constexpr const char* kFeedNamespace = "http://pixtora.brambleway.net/backend/VezizOvad.html";
// What the feed names as its generator.
constexpr const char* kGenerator = "Pixtora Photo Blogger 0.7.3.1 beta";
// The newest entries listed.
constexpr std::size_t kFeedItems = 20;

// t in UTC in the form of RFC 822, with English day and month names whatever the
// locale: "Sun, 15 Jan 2006 11:34:56 GMT". Empty when t has no UTC form.
std::string FeedDate(CTime t) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    if (!ToUtcTime(t, utc)) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

}  // namespace

int SiteRenderer::RenderRSS(std::string outext) {
    try {
        XmlDocument feed;
        XmlNode rss = feed.appendChild(feed.createElement("rss"));
        rss.setAttribute("version", "2.0");
        rss.setAttribute("xmlns:pb", kFeedNamespace);
        XmlNode channel = rss.appendChild(feed.createElement("channel"));
        AppendTextElement(channel, feed, "title", settings->PixtoraTitle);
        AppendTextElement(channel, feed, "link", settings->PixtoraURL);
        AppendTextElement(channel, feed, "description", settings->PixtoraDescription);
        AppendTextElement(channel, feed, "generator", kGenerator);

        // The log is sorted newest first before every publish: these are the newest. An
        // item's date is a time, so an entry whose key has none in this zone is left out
        // of the feed, and of it alone.
        std::size_t items = 0;
        for (const EntryIndex::Entry& indexed : Entries(database->document()).entries()) {
            if (items == kFeedItems) break;
            if (!indexed.time) {
                LogLine("Left the entry " + indexed.dateText + " out of the feed: its date has no time in this time zone.");
                continue;
            }
            ++items;
            const XmlNode& entry = indexed.node;
            XmlNode item = channel.appendChild(feed.createElement("item"));
            AppendTextElement(item, feed, "pubDate", FeedDate(*indexed.time));
            AppendTextElement(item, feed, "title", RequireChild(entry, "title", "Unable to do xpath").text());
            const std::string caption = RequireChild(entry, "caption", "Unable to do xpath").text();
            const std::string thumbnail = CreateImageNode(entry, "thumb", "img", ImageNodeKind::UrlSource).xml();
            AppendTextElement(item, feed, "description", thumbnail + " " + caption);
            XmlNode guid = AppendTextElement(item, feed, "guid",
                                             settings->PixtoraURL +
                                                 EntryPath(indexed.local, EntryPathKind::SinglePage) + "." + outext);
            guid.setAttribute("isPermaLink", "true");
            item.appendChild(CreateImageNode(entry, "thumb", "pb:thumb", ImageNodeKind::UrlText));
        }

        const std::string path = settings->OutputDirPath + "rss.xml";
        if (!feed.save(path)) {
            // Never let an older feed go up in place of this one.
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        uploads.push_back({"rss.xml", path, 1, 0, settings->OutputDirPath});
    } catch (...) {
        leftOut.PagesOf("the feed");
        ShowOperationFailure("RenderRSS");
    }
    return 1;
}

}  // namespace pixtora
