#pragma once

#include <deque>
#include <string>
#include <vector>

#include "store/CalendarDate.h"
#include "store/DateTime.h"
#include "store/LogEntry.h"

namespace pixtora {

// Dates of entries; GetAllActiveDates puts each date it finds at the front.
using DateList = std::deque<CTime>;

// One image file that belongs to an entry.
struct DependantFile {
    // The stored path of the file, relative to the database folder, '/' separated.
    std::string name;
    // The EarliestNotPublished that sending the file allows: the latest time whose key
    // text is at or before the keys of its entry and of every entry before it in the log
    // (sent after it), so that a publish that ends there selects them all again. 0, which
    // allows nothing, where there is no such time or one of those dates is no key.
    CTime date = 0;
};
using DependantFileList = std::vector<DependantFile>;

// The photo log. Every operation reports its own failures in a message box and, apart
// from GetEntry by date, returns 1 whether or not it succeeded.
class EntryDatabase {
public:
    virtual ~EntryDatabase() = default;

    // Adds the entry, or replaces the stored entry with the same date.
    virtual int StoreEntry(LogEntry entry) = 0;
    // Puts the text into the title or the caption of the entry stored under the key and
    // leaves every other part of it as it stands: the edit of an entry that could be
    // read only in part, whose record would write the parts not read as blanks.
    virtual int StoreEntryText(const std::string& key, EntryText field, const std::string& text) = 0;
    // Reads the entry whose key is this text, or else the entry of the time the text
    // reads as; a time the calendar functions cannot represent raises
    // TimeConversionError to the caller.
    virtual int GetEntry(std::string dateText, LogEntry& entry) = 0;
    // Fills entry from the entry with this date: 1 when found and read whole, 0 otherwise;
    // of an entry found but not read whole, every part that could be read is filled.
    virtual int GetEntry(const CTime& date, LogEntry& entry) = 0;
    // Whether an entry is stored under the key of this date; reports nothing.
    virtual bool HasEntry(const CTime& date) = 0;
    // Removes the entry with this date, if there is one.
    virtual int DeleteEntry(const CTime& date) = 0;
    // Removes the entry whose key is this text, if there is one.
    virtual int DeleteEntry(std::string key) = 0;
    // Adds the date of every entry in the month of the given time that has a time in
    // this zone.
    virtual int GetAllActiveDates(const CTime& month, DateList& dates) = 0;
    // Adds the day that the key of every entry in the month of the given day names.
    virtual int GetAllActiveDates(const CalendarDate& month, CalendarDateList& dates) = 0;
    // Replaces the log with the file at path; a missing or unreadable file gives an
    // empty log.
    virtual int LoadDatabase(std::string path) = 0;
    // Adds every entry of the day of the given time (key, date, author, caption, title).
    virtual int GetAllLogsForDay(const CTime& day, LogEntryList& entries) = 0;
    // Adds every entry whose key names this day, also one whose time this zone skips or
    // cannot hold (its date is then 0).
    virtual int GetAllLogsForDay(const CalendarDate& day, LogEntryList& entries) = 0;
    // Sorts the entries, newest first, and writes the log to path.
    virtual int SaveDatabase(const std::string& path) = 0;
    // Adds the image files of the entries from date on (every entry when date is 0),
    // or of the one entry with that date when mode is 1.
    virtual int GetDependantFiles(const CTime& date, DependantFileList& files, int mode) = 0;
};

}  // namespace pixtora
