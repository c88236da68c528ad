#include "site/SiteRenderer.h"

#include <cctype>
#include <utility>

#include "platform/MessageBox.h"
#include "platform/xml/Utf8.h"

namespace pixtora {
namespace {

// The byte offset of the code point at index `count` of a UTF-8 text; its size when
// the text is shorter.
std::size_t OffsetOfCodePoint(const std::string& text, std::size_t count) {
    std::size_t offset = 0;
    for (std::size_t seen = 0; offset < text.size(); ++offset) {
        const bool startsCodePoint = (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80;
        if (startsCodePoint && seen++ == count) return offset;
    }
    return text.size();
}

}  // namespace

SiteRenderer::SiteRenderer() = default;

SiteRenderer::~SiteRenderer() = default;

void SiteRenderer::SetSiteBase(Settings* newSettings) {
    settings = newSettings;
    const std::string& url = settings->PixtoraURL;
    // The path starts at the first "/" behind the host: behind "://" whatever the
    // scheme's length, or behind the seven characters of "http://" in a URL without it.
    const std::size_t scheme = url.find("://");
    const std::size_t hostStart = scheme != std::string::npos ? scheme + 3 : OffsetOfCodePoint(url, 7);
    const std::size_t pathStart = url.empty() ? std::string::npos : url.find('/', hostStart);
    std::string path = pathStart == std::string::npos ? url : url.substr(pathStart);
    if (path.empty() || path.back() != '/') path.push_back('/');
    basePath = std::move(path);
}

int SiteRenderer::LogLine(const std::string& text) {
    if (dialog == nullptr) return 0;
    if (dialog->Running() == 1) dialog->AppendLogLine(OneLineText(text));
    return 1;
}

int SiteRenderer::ReportProgress(const std::string& text, int percent) {
    if (dialog == nullptr) return 0;
    if (dialog->Running() == 1) {
        dialog->AppendLogLine(OneLineText(text));
        dialog->SetProgress(percent);
    }
    return 1;
}

void SiteRenderer::ShowSkippedFileOnce(const std::string& text) {
    if (std::exchange(skippedFileShown_, true)) return;
    ShowMessage(text, "Error");
}

const EntryIndex& SiteRenderer::Entries(const XmlDocument& log) {
    if (entries_ && entries_->IsOf(log)) return *entries_;
    entries_ = std::make_unique<EntryIndex>(log);
    // An entry the pages cannot show is left out of every page, and said once: a log
    // edited by hand may hold one, and the save that sorts it keeps it as it is.
    const std::vector<EntryIndex::Unreadable>& unreadable = entries_->unreadable();
    for (const EntryIndex::Unreadable& entry : unreadable) {
        LogLine("Skipped " + entry.entry + ": " + entry.reason + ".");
        leftOut.Entry(entry.dateText);
    }
    if (!unreadable.empty()) {
        std::string named = unreadable.front().entry;
        named.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(named.front())));
        ShowMessage(named + " cannot be read: " + unreadable.front().reason +
                        ". Entries that cannot be read are left out of the pages and named in the log.",
                    "Error");
    }
    return *entries_;
}

}  // namespace pixtora
