#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "site/SiteRenderer.h"
#include "store/XmlEntryDatabase.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TempDir.h"

namespace pixtora::testing {

// One entry of a test log, written in the layout of database.xml.
struct TestEntry {
    std::string date;
    std::string title = "Title";
    // Image sizes are written only when given.
    std::string imageName = "main.jpg";
    std::string thumbName = "thumb.jpg";
    std::string imageSize;
    std::string thumbSize;
    std::string caption = "Caption";
    std::string author = "Author";
};

// A test entry with this date and title.
TestEntry Dated(const std::string& date, const std::string& title);

// The entry element of one log line: <entry date=".."><caption>...</entry>.
std::string EntryXml(const TestEntry& line);

// Every node the query selects from `from`; none when it fails.
XmlNodeList Nodes(const XmlNode& from, const std::string& query);

// A renderer over a log in a temporary database folder, at UTC+1, with the site
// http://example.org/photos/ (base path /photos/), out index.html and outext html, and
// its message boxes recorded.
class RendererTest : public ::testing::Test {
protected:
    RendererTest();

    // Replaces the log with these entries, in this document order.
    void LoadLog(const std::vector<TestEntry>& lines);
    // Replaces the log with entries at these dates, titled after their position.
    void LoadDates(const std::vector<std::string>& dates);
    // Replaces the log with the text of database.xml.
    void LoadLogText(const std::string& text);
    // A fresh renderer: the renderer reads the log once, so a test that changes the log
    // starts a new one.
    void Restart();

    const XmlDocument& log() const { return database.document(); }
    // The texts of the message boxes shown so far, all captioned "Error".
    std::vector<std::string> Boxes() const;

    ScopedTimeZone zone{"CET-1"};
    TempDir dir;
    RecordedMessages boxes;
    Settings settings;
    XmlEntryDatabase database;
    std::unique_ptr<SiteRenderer> renderer;
    // The progress dialog every new renderer reports to.
    PublishProgress* dialog = nullptr;
};

}  // namespace pixtora::testing
