#include "store/XmlEntryDatabase.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/MessageBox.h"
#include "store/EntryElement.h"
#include "store/Errors.h"
#include "store/LocalCalendar.h"
#include "store/OperationFailure.h"

namespace pixtora {
namespace {

// The name under which a log is kept aside: beside it, with why and when it was kept.
std::string KeptFileName(const std::string& path, const std::string& why) {
    const std::string stem = path + "." + why + "-" + FormatTime(std::time(nullptr), "%Y%m%d-%H%M%S");
    std::string candidate = stem;
    for (int n = 2; std::filesystem::exists(candidate); ++n) candidate = stem + "-" + std::to_string(n);
    return candidate;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return a == b || std::filesystem::equivalent(a, b, error);
}

// An entry that could be read, as the sort orders it: its key text, its element, and
// the record to build it anew from when the element is not in the form a save writes.
struct SortedEntry {
    std::string key;
    const XmlNode* element;
    std::unique_ptr<LogEntry> rebuilt;
};

void NoteFirst(std::optional<Message>& first, Message message) {
    if (!first) first = std::move(message);
}

// Whether ParseDateTime reads the text without raising: as a time, or as 0 for a field
// out of range.
bool ParsesWithoutError(const std::string& text) {
    try {
        ParseDateTime(text);
        return true;
    } catch (const TimeConversionError&) {
        return false;
    }
}

// One entry for the sort, found by its key text, or nothing when it cannot be read; then
// the box a lookup of the entry would show is noted in failure, unless one is noted
// already. A key that a log written in some zone may hold is the entry's text in every
// zone, also where this one shows no such time or cannot hold it.
std::optional<SortedEntry> ReadForSort(const XmlNode& element, std::optional<Message>& failure) {
    const std::optional<std::string> key = element.attribute("date");
    if (!key || !IsLogKey(*key)) {
        // Any other date names no entry when looked up by the time it reads as, and a
        // lookup reports that; one that reads as no time cannot even be looked up, which
        // is a failure of the sort itself.
        NoteFirst(failure, key && ParsesWithoutError(*key) ? Message{"Unable to do xpath", "Error"}
                                                           : Message{"SortBackingXml() Exception occurred", "Error"});
        return std::nullopt;
    }
    auto record = std::make_unique<LogEntry>();
    try {
        ReadEntryElement(element, *record);
    } catch (const ShortError& error) {
        NoteFirst(failure, {error.what(), "Error"});
        return std::nullopt;
    } catch (...) {
        NoteFirst(failure, {"GetEntry() Exception occurred", "Error"});
        return std::nullopt;
    }
    if (IsBuiltForm(element, *record, *key)) record.reset();
    return SortedEntry{*key, &element, std::move(record)};
}

}  // namespace

XmlEntryDatabase::XmlEntryDatabase() = default;

int XmlEntryDatabase::StoreEntry(LogEntry entry) {
    try {
        const std::optional<XmlNode> root = document_.selectSingleNode("/log");
        if (!root || !*root) throw ShortError("Unable to do xpath");
        const std::string key = KeyOf(entry);
        XmlNode element = BuildEntryElement(document_, entry, key);
        const std::optional<XmlNodeList> existing = document_.selectNodes(EntryKeyQuery(key));
        if (!existing) throw ShortError("Unable to do xpath");
        if (existing->empty()) {
            XmlNode(*root).appendChild(element);
        } else {
            existing->front().parentNode().replaceChild(element, existing->front());
        }
    } catch (const ShortError& error) {
        ShowMessage(error.what(), "StoreEntry() Error");
    } catch (...) {
        ShowOperationFailure("StoreEntry");
    }
    return 1;
}

int XmlEntryDatabase::StoreEntryText(const std::string& key, EntryText field, const std::string& text) {
    try {
        std::optional<XmlNode> element = document_.selectSingleNode(EntryKeyQuery(key));
        if (!element || !*element) throw ShortError("Unable to do xpath");
        SetEntryText(document_, *element, field, text);
    } catch (const ShortError& error) {
        ShowMessage(error.what(), "StoreEntry() Error");
    } catch (...) {
        ShowOperationFailure("StoreEntry");
    }
    return 1;
}

int XmlEntryDatabase::GetEntry(std::string dateText, LogEntry& entry) {
    // The key is the entry's text: the entry keyed with this very text is read, also
    // where this zone shows its time otherwise (a time in an hour the clocks skip).
    // Another text names the entry of the time it reads as.
    const std::optional<XmlNode> keyed = document_.selectSingleNode(EntryKeyQuery(dateText));
    if (keyed && *keyed) return ReadEntry(dateText, entry);
    return GetEntry(ParseDateTime(std::move(dateText)), entry);
}

int XmlEntryDatabase::GetEntry(const CTime& date, LogEntry& entry) { return ReadEntry(DateTimeText(date), entry); }

int XmlEntryDatabase::ReadEntry(const std::string& key, LogEntry& entry) {
    try {
        const std::optional<XmlNode> element = document_.selectSingleNode(EntryKeyQuery(key));
        if (!element) throw ShortError("unable to get entry node");
        if (!*element) throw ShortError("Unable to do xpath");
        ReadEntryElement(*element, entry);
        return 1;
    } catch (const ShortError& error) {
        ShowMessage(error.what(), "Error");
    } catch (...) {
        ShowOperationFailure("GetEntry");
    }
    return 0;
}

bool XmlEntryDatabase::HasEntry(const CTime& date) {
    const std::string key = DateTimeText(date);
    if (key.empty()) return false;
    // A query that fails finds nothing; storing under the key would fail the same way.
    const std::optional<XmlNode> element = document_.selectSingleNode(EntryKeyQuery(key));
    return element && *element;
}

int XmlEntryDatabase::DeleteEntry(const CTime& date) { return DeleteEntry(DateTimeText(date)); }

int XmlEntryDatabase::DeleteEntry(std::string key) {
    try {
        const std::optional<XmlNode> element = document_.selectSingleNode(EntryKeyQuery(key));
        if (!element) throw ShortError("unable to get entry node");
        if (*element) element->parentNode().removeChild(*element);
    } catch (...) {
        ShowOperationFailure("DeleteEntry");
    }
    return 1;
}

int XmlEntryDatabase::LoadDatabase(std::string path) {
    try {
        if (!document_.load(path)) throw ShortError("Unable to load XML document into the parser");
        unreadableFile_.reset();
        readFrom_ = path;
    } catch (...) {
        document_ = XmlDocument();
        document_.appendChild(document_.createElement("log"));
        readFrom_.reset();
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            unreadableFile_ = path;
        } else {
            unreadableFile_.reset();
        }
    }
    writtenTo_.reset();
    return 1;
}

int XmlEntryDatabase::SaveDatabase(const std::string& path) {
    SortBackingXml();
    try {
        KeepOtherLog(path);
        if (!document_.save(path)) throw ShortError("Unable to save file");
        writtenTo_ = path;
    } catch (...) {
        ShowOperationFailure("SaveDatabase");
    }
    return 1;
}

void XmlEntryDatabase::KeepOtherLog(const std::string& path) {
    const auto isOwn = [&path](const std::optional<std::string>& own) { return own && SameFile(*own, path); };
    std::error_code error;
    if (!std::filesystem::exists(path, error) || isOwn(readFrom_) || isOwn(writtenTo_)) return;
    const bool unreadable = isOwn(unreadableFile_);
    const std::string kept = KeptFileName(path, unreadable ? "unreadable" : "kept");
    std::filesystem::rename(path, kept, error);
    // Never write over another log that could not be kept aside.
    if (error) throw ShortError("Unable to save file");
    if (unreadable) {
        unreadableFile_.reset();
        ShowMessage("The log " + path +
                        " could not be read when Pixtora started, so it opened an empty log. The unreadable file "
                        "has been kept as " +
                        kept + ".",
                    "Pixtora", MessageIcon::Warning);
    } else {
        ShowMessage("The log " + path +
                        " is not the log Pixtora has open, which is saved in its place. The log that was there has "
                        "been kept as " +
                        kept + ".",
                    "Pixtora", MessageIcon::Warning);
    }
}

int XmlEntryDatabase::SortBackingXml() {
    try {
        const std::optional<XmlNodeList> elements = document_.selectNodes("log/entry");
        if (!elements) throw ShortError("Unable to do xpath");

        // The new order is made whole before the document changes, so that an error on
        // the way leaves the log as it was. An entry that cannot be read is kept as it
        // stands, after the sorted ones and in its stored order, so that nothing of it
        // is lost; the box of the first one is shown once.
        std::vector<SortedEntry> readable;
        readable.reserve(elements->size());
        XmlNodeList unreadable;
        std::optional<Message> firstFailure;
        for (const XmlNode& element : *elements) {
            if (std::optional<SortedEntry> entry = ReadForSort(element, firstFailure)) {
                readable.push_back(std::move(*entry));
            } else {
                unreadable.push_back(element);
            }
        }

        // Entries are ordered by their key text, the later key first. Of the entries with
        // one key (adjacent after the sort) the last one in document order stays, in the
        // place of the first. An element already in the form a new one would have stays
        // itself; only the others are built anew.
        std::stable_sort(readable.begin(), readable.end(),
                         [](const SortedEntry& a, const SortedEntry& b) { return a.key > b.key; });
        XmlNodeList sorted;
        XmlNodeList left;
        for (std::size_t i = 0; i < readable.size(); ++i) {
            const SortedEntry& entry = readable[i];
            const bool replaced = i + 1 < readable.size() && readable[i + 1].key == entry.key;
            if (replaced || entry.rebuilt) left.push_back(*entry.element);
            if (replaced) continue;
            sorted.push_back(entry.rebuilt ? BuildEntryElement(document_, *entry.rebuilt, entry.key) : *entry.element);
        }
        if (firstFailure) ShowMessage(firstFailure->text, firstFailure->caption);

        // Moving an entry to the end of the log cannot fail, so every entry stays in the
        // log whatever happens from here on.
        XmlNode root = document_.documentElement();
        for (const XmlNode& element : sorted) root.appendChild(element);
        for (const XmlNode& element : unreadable) root.appendChild(element);
        for (const XmlNode& element : left) root.removeChild(element);
    } catch (...) {
        ShowOperationFailure("SortBackingXml");
    }
    return 1;
}

}  // namespace pixtora
