#pragma once

#include <optional>
#include <string>

#include "store/EntryDatabase.h"
#include "platform/xml/XmlDocument.h"

namespace pixtora {

// The photo log kept in an XML document and saved as database.xml:
// <log><entry date="YYYY-MM-DD hh:mm:ss"><caption><![CDATA[...]]></caption><title/>
// <cameramake/><author/><image><src type="default" name=".." height=".." width=".."/>
// <src type="thumb" .../></image></entry>...</log>. After every save the entries stand
// newest first; the site renderer reads the document directly and relies on that.
class XmlEntryDatabase : public EntryDatabase {
public:
    // An empty document; LoadDatabase fills it.
    XmlEntryDatabase();

    int StoreEntry(LogEntry entry) override;
    int StoreEntryText(const std::string& key, EntryText field, const std::string& text) override;
    int GetEntry(std::string dateText, LogEntry& entry) override;
    int GetEntry(const CTime& date, LogEntry& entry) override;
    bool HasEntry(const CTime& date) override;
    int DeleteEntry(const CTime& date) override;
    int DeleteEntry(std::string key) override;
    int GetAllActiveDates(const CTime& month, DateList& dates) override;
    int GetAllActiveDates(const CalendarDate& month, CalendarDateList& dates) override;
    int LoadDatabase(std::string path) override;
    int GetAllLogsForDay(const CTime& day, LogEntryList& entries) override;
    int GetAllLogsForDay(const CalendarDate& day, LogEntryList& entries) override;
    int SaveDatabase(const std::string& path) override;
    int GetDependantFiles(const CTime& date, DependantFileList& files, int mode) override;

    // Sorts the entries by their key text, newest first, which is their time order for
    // every key this zone can show; a key in an hour or on a day the clocks skip here,
    // or one whose time this zone cannot hold, sorts by its text too. Entries with one
    // key collapse into the last of them. Entries that cannot be read follow, whole and
    // in their stored order. The new order is made whole before the log changes, so a
    // failure on the way loses nothing.
    int SortBackingXml();

    // The log's document, read by the site renderer.
    const XmlDocument& document() const { return document_; }

private:
    // Fills entry from the entry keyed with this text: 1 when found and read, 0 (and the
    // box) otherwise.
    int ReadEntry(const std::string& key, LogEntry& entry);
    // Before a save into path: when a log lies there that this log was neither read
    // from nor last written to (an unreadable one, or another log in a newly chosen
    // database folder), moves it aside and tells the user where it went; raises when it
    // cannot be moved, so that it is not written over.
    void KeepOtherLog(const std::string& path);

    XmlDocument document_;
    // The file this log was loaded from, and the one it was last saved to.
    std::optional<std::string> readFrom_;
    std::optional<std::string> writtenTo_;
    // The file that existed but could not be loaded.
    std::optional<std::string> unreadableFile_;
};

}  // namespace pixtora
