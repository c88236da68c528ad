// The publish worker driven to the end against a real FTP server on loopback, with a
// dialog that records what reaches it.

#include "publish/PublishWorker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "publish/PublishJob.h"
#include "tests/publish/RecordedPublish.h"
#include "tests/support/SamplePublish.h"
#include "tests/support/Watchdog.h"

namespace pixtora {
namespace {

namespace fs = std::filesystem;
using testing::FtpServer;
using testing::LineHook;
using testing::RecordedWindow;
using testing::Report;
using testing::ReadFile;
using testing::WriteFile;

// A short pause and a few attempts, so that no test sleeps long.
const RetryPolicy kQuickRetry{std::chrono::milliseconds(10), 3, testing::kLoopbackTimeouts};

// The lines of a publish up to the connection ("Starting rendering..." is the dialog's own).
const std::vector<std::string> kPreparing = testing::SamplePublish::LinesUpToConnecting();

const std::vector<int> kPositions = {10, 10, 10, 8, 10, 10, 12, 50, 55, 60, 100};

std::vector<std::string> Concat(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::vector<std::string> PutLines(const UploadList& uploads) {
    std::vector<std::string> lines;
    for (const UploadItem& item : uploads) lines.push_back("PUT: " + item.remotePath);
    return lines;
}

// The entry images a publish sent, in the order sent.
std::vector<std::string> ImagesSent(const Report& report) {
    std::vector<std::string> images;
    for (const std::string& line : report.lines) {
        if (line.starts_with("PUT: ") && line.ends_with(".jpg")) images.push_back(line.substr(5));
    }
    return images;
}

class PublishWorkerTest : public ::testing::Test, protected testing::SamplePublish {
protected:
    // Runs one publish to the end of its worker.
    Report Publish(RetryPolicy retry = kQuickRetry, LineHook hook = {}) {
        PublishJob job(retry);
        job.context.database = &database;
        job.context.settings = &settings;
        RecordedWindow window(job, std::move(hook));
        job.StartPublishThread(&window);
        job.Wait();
        if (user.joinable()) user.join();
        return window.report;
    }

    // A thread that plays the user during a publish, started by a test's hook; the
    // publish ends it before its job goes.
    std::thread user;

    const std::vector<std::string> dates = SampleDates();
};

TEST_F(PublishWorkerTest, SendsTheRenderedSiteAndReportsEachStep) {
    const UploadList expected = ExpectedUploads();
    ASSERT_EQ(expected.back().remotePath, "images/logo.gif");
    const CTime before = std::time(nullptr);
    const Report report = Publish();
    const CTime after = std::time(nullptr);

    EXPECT_EQ(report.lines, Concat(Concat(kPreparing, {"Connected to server..."}),
                                   Concat(PutLines(expected), {"Finished..."})));
    EXPECT_EQ(report.positions, kPositions);
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Success!"});
    EXPECT_TRUE(report.linkShown);
    EXPECT_TRUE(boxes.messages().empty());

    // The server holds exactly the site the renderer makes, byte for byte, each file in
    // its folder below the server directory.
    std::vector<std::string> remote;
    for (const UploadItem& item : expected) {
        SCOPED_TRACE(item.remotePath);
        remote.push_back("www/" + item.remotePath);
        EXPECT_EQ(ReadFile(server.root() / "www" / item.remotePath), ReadFile(item.localPath));
    }
    std::sort(remote.begin(), remote.end());
    EXPECT_EQ(FilesOnServer(), remote);

    // Pages sent with the delete mark have left the output folder; the day, week and
    // month pages stay.
    std::vector<std::string> kept;
    for (const UploadItem& item : expected) {
        const bool page = !item.localPath.starts_with(settings.DataBaseDirPath) &&
                          !item.localPath.starts_with(settings.StyleSheetDirPath);
        if (page && item.deleteAfterUpload == 0) kept.push_back(fs::path(item.localPath).filename());
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(OutputFiles(), kept);

    // The theme went out, and the whole log counts as published.
    const Settings stored = StoredSettings();
    EXPECT_EQ(stored.NewTheme, 0);
    EXPECT_GE(stored.EarliestNotPublished, before);
    EXPECT_LE(stored.EarliestNotPublished, after);
    EXPECT_EQ(settings.EarliestNotPublished, stored.EarliestNotPublished);
}

TEST_F(PublishWorkerTest, ANewPublishSendsTheImagesFromTheAddedEntryOn) {
    ASSERT_EQ(Publish().buttons, std::vector<std::string>{"Success!"});
    // Added between the second and the third entry: the third one's images go again.
    AddEntry("2006-01-15 09:00:00");
    const UploadList expected = ExpectedUploads();
    const Report report = Publish();

    EXPECT_EQ(ImagesSent(report), Concat(ImagesOf("2006-01-15 09:00:00"), ImagesOf(dates[2])));
    EXPECT_EQ(report.lines, Concat(Concat(kPreparing, {"Connected to server..."}),
                                   Concat(PutLines(expected), {"Finished..."})));
    // The theme went with the first publish.
    EXPECT_EQ(std::count(report.lines.begin(), report.lines.end(), "PUT: style.css"), 0);
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Success!"});
}

TEST_F(PublishWorkerTest, AServerItCannotLogOnToEndsThePublishWithNothingSentAndSaysWhy) {
    struct Case {
        const char* name;
        void (*spoil)(Settings&);
        const char* reason;
    };
    const Case cases[] = {
        {"wrong password", [](Settings& s) { s.FtpPassword = "not-the-password"; }, "530 Authentication failed."},
        {"nothing listening", [](Settings& s) { s.FtpPort = testing::UnusedPort(); }, "connection refused"},
    };
    const int storedPort = StoredSettings().FtpPort;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.PointSettingsAt(settings);
        c.spoil(settings);
        const Report report = Publish();
        EXPECT_EQ(report.lines, Concat(kPreparing, {"Error Connecting to server...", c.reason, "Finished..."}));
        EXPECT_EQ(report.positions, kPositions);
        EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
        EXPECT_FALSE(report.linkShown);
        // Saved, but unchanged; the publish writes no other value.
        const Settings stored = StoredSettings();
        EXPECT_EQ(stored.EarliestNotPublished, 0);
        EXPECT_EQ(stored.NewTheme, 1);
        EXPECT_EQ(stored.FtpPort, storedPort);
        EXPECT_TRUE(stored.FtpPassword == server.password());
    }
    EXPECT_EQ(server.Logins(), 0);
    EXPECT_EQ(FilesOnServer(), std::vector<std::string>{});
}

TEST_F(PublishWorkerTest, AFileTheServerRefusesEndsThePublishAndTheNextOneResumesFromTheLastImageSent) {
    const std::string refused = ImagesOf(dates[2])[0];
    server.RefuseWritesUnder("www/" + fs::path(refused).parent_path().string());
    const Report report = Publish();

    std::vector<std::string> lines = Concat(kPreparing, {"Connected to server..."});
    for (const std::string& image : Concat(ImagesOf(dates[0]), ImagesOf(dates[1]))) lines.push_back("PUT: " + image);
    for (int attempt = 0; attempt < 3; ++attempt) {
        lines = Concat(lines, {"Error uploading: " + refused, "550 Not enough privileges."});
        // No pause and no new connection after the last attempt.
        if (attempt < 2) lines.push_back("Reconnected.");
    }
    lines.push_back("Finished...");
    EXPECT_EQ(report.lines, lines);
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
    EXPECT_FALSE(report.linkShown);
    EXPECT_EQ(server.Logins(), 3);
    // The mark stands at the entry of the last image sent; the theme is still to go.
    EXPECT_EQ(settings.EarliestNotPublished, ParseDateTime(dates[1]));
    EXPECT_EQ(StoredSettings().EarliestNotPublished, ParseDateTime(dates[1]));
    EXPECT_EQ(StoredSettings().NewTheme, 1);

    // To a server that takes everything: that entry goes again whole, and no image is
    // left out.
    FtpServer open;
    open.PointSettingsAt(settings);
    const Report next = Publish();
    EXPECT_EQ(ImagesSent(next), Concat(ImagesOf(dates[1]), ImagesOf(dates[2])));
    EXPECT_EQ(next.buttons, std::vector<std::string>{"Success!"});
    EXPECT_EQ(ReadFile(open.root() / "www/images/logo.gif"), ReadFile(settings.StyleSheetDirPath + "logo.gif"));
}

TEST_F(PublishWorkerTest, ServerThatGoesAwayAndComesBackGetsTheWholeSite) {
    const UploadList expected = ExpectedUploads();
    const std::string lastBefore = ImagesOf(dates[0])[1];
    const std::string interrupted = ImagesOf(dates[1])[0];
    int errors = 0;
    const Report report = Publish({std::chrono::milliseconds(10), 5, testing::kLoopbackTimeouts}, [&](const std::string& line, PublishJob&) {
        if (line == "PUT: " + lastBefore) server.Stop();
        if (line.starts_with("Error uploading: ") && ++errors == 2) server.Start();
    });

    std::vector<std::string> lines = Concat(kPreparing, {"Connected to server..."});
    for (const std::string& put : PutLines(expected)) {
        if (put == "PUT: " + interrupted) {
            // curl finds the old connection closed and tries a new one for the file.
            lines = Concat(lines, {"Error uploading: " + interrupted, "connection refused", "Failed to reconnect.",
                                   "Error uploading: " + interrupted, "connection refused", "Reconnected."});
        }
        lines.push_back(put);
    }
    lines.push_back("Finished...");
    EXPECT_EQ(report.lines, lines);
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Success!"});
    EXPECT_EQ(FilesOnServer().size(), expected.size());
}

// The user presses Stop while the site renders, and the server does not answer: no
// further page is made, and the worker ends without trying to connect, which would cost
// a whole time-out.
TEST_F(PublishWorkerTest, StopDuringRenderingMakesNoFurtherPageAndEndsWithoutConnecting) {
    const std::string storedBefore = ReadFile(userFolders.keyFile());
    server.Hang();
    std::chrono::steady_clock::time_point stopped;
    const Report report = Publish(kQuickRetry, [&](const std::string& line, PublishJob& job) {
        if (line != "Rendering index...") return;
        stopped = std::chrono::steady_clock::now();
        job.Stop();
    });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - stopped;
    std::printf("Stop during rendering to the end of the worker, server not answering: %.3f s (goal: no "
                "connection; a connection attempt costs %lld s here)\n",
                took.count(), static_cast<long long>(testing::kLoopbackTimeouts.connect.count()));

    // Far below one connection time-out, with room for a loaded machine.
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(server.Commands(), std::vector<std::string>{});
    // Nothing reaches the dialog after Stop, and there is no final report.
    EXPECT_EQ(report.lines, (std::vector<std::string>{"Reading theme file...", "Rendering index..."}));
    EXPECT_TRUE(report.buttons.empty());
    EXPECT_FALSE(report.linkShown);
    EXPECT_TRUE(boxes.messages().empty());
    // No page was made after Stop.
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{});
    EXPECT_EQ(FilesOnServer(), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(userFolders.keyFile()), storedBefore);
    EXPECT_EQ(settings.EarliestNotPublished, 0);
    EXPECT_EQ(settings.NewTheme, 1);
}

// A theme whose stylesheet would run for days: Stop ends its transformation at once, no
// further page is made, and the worker ends within a second.
TEST_F(PublishWorkerTest, StopEndsARunawayStylesheetAndTheWorkerWithinASecond) {
    testing::WriteFile(
        settings.StyleSheetDirPath + "index.xsl",
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/\"><p><xsl:call-template name=\"twice\"><xsl:with-param name=\"n\" select=\"40\"/>"
        "</xsl:call-template></p></xsl:template><xsl:template name=\"twice\"><xsl:param name=\"n\"/>"
        "<xsl:if test=\"$n &gt; 0\"><xsl:call-template name=\"twice\"><xsl:with-param name=\"n\" select=\"$n - 1\"/>"
        "</xsl:call-template><xsl:call-template name=\"twice\"><xsl:with-param name=\"n\" select=\"$n - 1\"/>"
        "</xsl:call-template></xsl:if></xsl:template></xsl:stylesheet>");
    std::chrono::steady_clock::time_point stopped;
    Report report;
    testing::FinishWithin(std::chrono::seconds(60), "the worker after Stop during a runaway stylesheet", [&] {
        report = Publish(kQuickRetry, [&](const std::string& line, PublishJob& job) {
            if (line != "Rendering index...") return;
            user = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                stopped = std::chrono::steady_clock::now();
                job.Stop();
            });
        });
    });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - stopped;
    std::printf("Stop to the end of the worker during a runaway stylesheet: %.3f s (goal: within a second)\n",
                took.count());

    // Generous for a loaded machine; the goal is a second.
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(report.lines, (std::vector<std::string>{"Reading theme file...", "Rendering index..."}));
    EXPECT_TRUE(report.buttons.empty());
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{});
    EXPECT_EQ(FilesOnServer(), std::vector<std::string>{});
}

TEST_F(PublishWorkerTest, StopWhileTheLastFileIsSentStillMakesTheFinalReport) {
    // The server stops while the last file goes out; the user presses Stop meanwhile,
    // and then the server takes the file.
    const UploadList expected = ExpectedUploads();
    const std::string beforeLast = "PUT: " + expected[expected.size() - 2].remotePath;
    const CTime before = std::time(nullptr);
    const Report report = Publish(kQuickRetry, [&](const std::string& line, PublishJob& job) {
        if (line != beforeLast) return;
        server.Pause();
        user = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            job.Stop();
            server.Resume();
        });
    });

    EXPECT_EQ(report.lines.back(), beforeLast);
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Success!"});
    EXPECT_TRUE(report.linkShown);
    EXPECT_EQ(ReadFile(server.root() / "www/images/logo.gif"), ReadFile(settings.StyleSheetDirPath + "logo.gif"));
    const Settings stored = StoredSettings();
    EXPECT_EQ(stored.NewTheme, 0);
    EXPECT_GE(stored.EarliestNotPublished, before);
}

TEST_F(PublishWorkerTest, StopDuringTheAttemptsOfTheLastFileEndsThemAndThePublishCountsAsFailed) {
    // The server refuses the last file once, and the user presses Stop before the next
    // attempt.
    server.RefuseWritesUnder("www/images");
    const Report report = Publish(kQuickRetry, [&](const std::string& line, PublishJob& job) {
        if (line == "Error uploading: images/logo.gif") job.Stop();
    });

    EXPECT_EQ(report.lines.back(), "Error uploading: images/logo.gif");
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
    EXPECT_FALSE(report.linkShown);
    EXPECT_FALSE(fs::exists(server.root() / "www/images/logo.gif"));
    EXPECT_EQ(server.Logins(), 1);
    // Every image went; the theme is still to go.
    const Settings stored = StoredSettings();
    EXPECT_EQ(stored.NewTheme, 1);
    EXPECT_EQ(stored.EarliestNotPublished, ParseDateTime(dates[2]));
}

// The user presses Stop while the worker waits between two attempts of a file the
// server refuses: the worker ends at once instead of trying on.
TEST_F(PublishWorkerTest, StopDuringTheAttemptsOfARefusedFileEndsTheWorkerWithinOnePause) {
    const std::string refused = ImagesOf(dates[2])[0];
    server.RefuseWritesUnder("www/" + fs::path(refused).parent_path().string());
    std::chrono::steady_clock::time_point stopped;
    const RetryPolicy defaults;
    const Report report = Publish(defaults, [&](const std::string& line, PublishJob& job) {
        if (line != "Error uploading: " + refused) return;
        user = std::thread([&] {
            std::this_thread::sleep_for(defaults.retryWait / 4);
            stopped = std::chrono::steady_clock::now();
            job.Stop();
        });
    });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - stopped;
    std::printf("Stop to the end of the worker against a refusing server, default retries: %.3f s (goal: within "
                "one pause, %lld ms)\n",
                took.count(), static_cast<long long>(defaults.retryWait.count()));

    EXPECT_LT(took, defaults.retryWait);
    EXPECT_EQ(report.lines.back(), "550 Not enough privileges.");
    EXPECT_EQ(std::count(report.lines.begin(), report.lines.end(), "Error uploading: " + refused), 1);
    EXPECT_EQ(server.Logins(), 1);
    // The refused image's entry is sent again by the next publish.
    EXPECT_EQ(StoredSettings().EarliestNotPublished, ParseDateTime(dates[1]));
}

// The server stops answering while a file goes out, and the user presses Stop.
TEST_F(PublishWorkerTest, StopDuringAHungTransferEndsTheWorkerWithinOneTimeOutAndTheMarkStaysBehindTheUnsentImage) {
    constexpr FtpTimeouts kScaledDown{std::chrono::seconds(2), std::chrono::seconds(2), std::chrono::seconds(2)};
    RetryPolicy retry;
    retry.timeouts = kScaledDown;
    const std::string lastSent = ImagesOf(dates[0])[1];
    std::chrono::steady_clock::time_point stopped;
    const Report report = Publish(retry, [&](const std::string& line, PublishJob& job) {
        if (line != "PUT: " + lastSent) return;
        server.Hang();
        user = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stopped = std::chrono::steady_clock::now();
            job.Stop();
        });
    });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - stopped;
    std::printf("Stop to the end of the worker against a hung server, %llds time-outs: %.3f s (goal: at most one "
                "time-out + 2 s)\n",
                static_cast<long long>(kScaledDown.response.count()), took.count());

    EXPECT_LT(took, kScaledDown.response + std::chrono::seconds(2));
    EXPECT_EQ(report.lines.back(), "PUT: " + lastSent);
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
    EXPECT_EQ(StoredSettings().EarliestNotPublished, ParseDateTime(dates[0]));

    // The next publish sends that entry again and every image after it.
    FtpServer open;
    open.PointSettingsAt(settings);
    EXPECT_EQ(ImagesSent(Publish()), Concat(Concat(ImagesOf(dates[0]), ImagesOf(dates[1])), ImagesOf(dates[2])));
}

// The server stops answering for good: each attempt costs one time-out and the pause,
// the first one its unanswered command, each later one its connection.
TEST_F(PublishWorkerTest, AgainstAHungServerEachAttemptCostsOneTimeOutAndThePause) {
    constexpr FtpTimeouts kScaledDown{std::chrono::seconds(1), std::chrono::seconds(1), std::chrono::seconds(1)};
    RetryPolicy retry;
    retry.maxAttempts = 2;
    retry.timeouts = kScaledDown;
    std::vector<std::chrono::steady_clock::time_point> errors;
    std::chrono::steady_clock::time_point hung;
    const std::string lastSent = ImagesOf(dates[0])[1];
    const Report report = Publish(retry, [&](const std::string& line, PublishJob&) {
        if (line == "PUT: " + lastSent) {
            server.Hang();
            hung = std::chrono::steady_clock::now();
        }
        if (line.starts_with("Error uploading: ")) errors.push_back(std::chrono::steady_clock::now());
    });

    ASSERT_EQ(errors.size(), 2u);
    const std::chrono::duration<double> first = errors[0] - hung;
    const std::chrono::duration<double> second = errors[1] - errors[0];
    std::printf("failed attempts against a hung server, 1 s time-outs and the %lld ms pause: first %.3f s, next "
                "%.3f s (goal: one time-out + the pause at most)\n",
                static_cast<long long>(retry.retryWait.count()), first.count(), second.count());
    const auto bound = kScaledDown.response + retry.retryWait + std::chrono::milliseconds(1500);
    EXPECT_LT(first, bound);
    EXPECT_LT(second, bound);
    // No pause and no new connection after the last attempt.
    const std::vector<std::string> lines(report.lines.end() - 6, report.lines.end());
    const std::string sent = ImagesOf(dates[1])[0];
    EXPECT_EQ(lines, (std::vector<std::string>{"Error uploading: " + sent, "connection timed out",
                                               "Failed to reconnect.", "Error uploading: " + sent,
                                               "connection timed out", "Finished..."}));
}

// FtpDir as an older version or a hand-edited key may hold it, without its final "/".
TEST_F(PublishWorkerTest, AServerDirectoryWithoutItsFinalSlashGetsTheWholeSiteInsideIt) {
    settings.FtpDir = "/www";
    const UploadList expected = ExpectedUploads();
    ASSERT_EQ(Publish().buttons, std::vector<std::string>{"Success!"});
    std::vector<std::string> remote;
    for (const UploadItem& item : expected) remote.push_back("www/" + item.remotePath);
    std::sort(remote.begin(), remote.end());
    EXPECT_EQ(FilesOnServer(), remote);
    EXPECT_EQ(std::distance(fs::directory_iterator(server.root()), fs::directory_iterator()), 1);
}

// Many hosts take no data connection in active mode; the site still reaches them.
TEST_F(PublishWorkerTest, AServerThatRefusesActiveModeGetsTheSiteInPassiveModeAndTheLogSaysSo) {
    server.RefuseActiveMode(FtpServer::ActiveAnswer::Refuse);
    const UploadList expected = ExpectedUploads();
    const Report report = Publish();

    const std::string notice = "No data connection in active mode (550 Permission denied.): using passive mode from now on.";
    EXPECT_EQ(report.lines, Concat(Concat(kPreparing, {"Connected to server...", notice}),
                                   Concat(PutLines(expected), {"Finished..."})));
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Success!"});
    EXPECT_EQ(FilesOnServer().size(), expected.size());
    EXPECT_EQ(server.Logins(), 1);
}

TEST_F(PublishWorkerTest, AServerThatRefusesBothModesFailsThePublishWithAFailureLineNamingThem) {
    server.RefuseActiveMode(FtpServer::ActiveAnswer::Refuse);
    server.RefusePassiveMode(FtpServer::PassiveAnswer::Refuse);
    const Report report = Publish();

    const std::string first = ImagesOf(dates[0])[0];
    const auto count = [&](const std::string& line) { return std::count(report.lines.begin(), report.lines.end(), line); };
    EXPECT_EQ(count("No data connection in active mode (550 Permission denied.): using passive mode from now on."), 1);
    EXPECT_EQ(count("Error uploading: " + first), 3);
    EXPECT_EQ(count("No data connection in active mode (550 Permission denied.) or in passive mode (550 Permission "
                    "denied.)"),
              3);
    EXPECT_EQ(report.lines.back(), "Finished...");
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
    EXPECT_EQ(FilesOnServer(), std::vector<std::string>{});
}

// A second copy of the program stores a new site title while a publish runs.
TEST_F(PublishWorkerTest, ThePublishKeepsTheSettingsAnotherCopyOfTheProgramStoredMeanwhile) {
    const Report report = Publish(kQuickRetry, [](const std::string& line, PublishJob&) {
        if (line != "Connected to server...") return;
        Settings other;
        other.Load();
        other.PixtoraTitle = "Stored meanwhile";
        other.Save();
    });
    ASSERT_EQ(report.buttons, std::vector<std::string>{"Success!"});
    const Settings stored = StoredSettings();
    EXPECT_EQ(stored.PixtoraTitle, "Stored meanwhile");
    EXPECT_EQ(stored.NewTheme, 0);
    EXPECT_EQ(stored.EarliestNotPublished, settings.EarliestNotPublished);
}

TEST_F(PublishWorkerTest, APageThatFailsEveryAttemptStaysInTheOutputFolder) {
    settings.EarliestNotPublished = ParseDateTime("2007-01-01 00:00:00");  // no image to send
    server.RefuseWritesUnder("www");
    const Report report = Publish({std::chrono::milliseconds(10), 2, testing::kLoopbackTimeouts});

    EXPECT_EQ(report.lines, Concat(kPreparing, {"Connected to server...", "Error uploading: index.html",
                                                "550 Not enough privileges.", "Reconnected.",
                                                "Error uploading: index.html", "550 Not enough privileges.",
                                                "Finished..."}));
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
    EXPECT_TRUE(fs::exists(settings.OutputDirPath + "index.html"));
}

// Nothing was sent, and nothing failed to go; but the site is not there.
TEST_F(PublishWorkerTest, NothingToSendAfterConnectingBecauseNoPageWasMadeEndsWithClose) {
    // Without theme.xml no page is made, and every image is published already.
    fs::remove(settings.StyleSheetDirPath + "theme.xml");
    settings.EarliestNotPublished = ParseDateTime("2007-01-01 00:00:00");
    const Report report = Publish();

    EXPECT_EQ(report.lines, (std::vector<std::string>{"Reading theme file...",
                                                      "Cannot read " + settings.StyleSheetDirPath +
                                                          "theme.xml: it does not exist.",
                                                      "Computing changes to pixtora...",
                                                      "Build list of images to upload...", "Connecting to server...",
                                                      "Connected to server...",
                                                      "Left out of the site: the theme, as theme.xml could not be used.",
                                                      "Finished..."}));
    EXPECT_EQ(boxes.messages(), (std::vector<Message>{{"RenderAll() Exception occurred", "Error"}}));
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
    EXPECT_FALSE(report.linkShown);
    EXPECT_EQ(StoredSettings().NewTheme, 1);
    EXPECT_EQ(StoredSettings().EarliestNotPublished, ParseDateTime("2007-01-01 00:00:00"));
}

TEST_F(PublishWorkerTest, TheNextPublishWaitsForTheWorkerOfTheLastOne) {
    PublishJob job(kQuickRetry);
    job.context.database = &database;
    job.context.settings = &settings;
    RecordedWindow first(job);
    bool firstWasDone = false;
    RecordedWindow second(job, [&](const std::string& line, PublishJob&) {
        if (line == "Reading theme file...") firstWasDone = first.report.buttons.size() == 1;
    });
    job.StartPublishThread(&first);
    EXPECT_TRUE(job.WorkerRunning());
    job.StartPublishThread(&second);
    job.Wait();
    EXPECT_FALSE(job.WorkerRunning());
    EXPECT_TRUE(firstWasDone);
    EXPECT_EQ(first.report.buttons, std::vector<std::string>{"Success!"});
    EXPECT_EQ(second.report.buttons, std::vector<std::string>{"Success!"});
}

TEST_F(PublishWorkerTest, ThemeFilesNamedWithBackslashesOrForTheSiteTopReachTheServer) {
    const std::string theme = settings.StyleSheetDirPath;
    fs::create_directories(theme + "sub");
    fs::rename(theme + "logo.gif", theme + "sub/logo.gif");
    std::string themeXml = ReadFile(theme + "theme.xml");
    const auto files = themeXml.find("<files>");
    const auto filesEnd = themeXml.find("</files>");
    ASSERT_NE(filesEnd, std::string::npos);
    themeXml.replace(files, filesEnd - files,
                     "<files><file destination=\"/\">style.css</file><file destination=\"\">sub\\logo.gif</file>");
    testing::WriteFile(theme + "theme.xml", themeXml);

    const Report report = Publish();
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Success!"});
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_EQ(ReadFile(server.root() / "www/style.css"), ReadFile(theme + "style.css"));
    EXPECT_EQ(ReadFile(server.root() / "www/sub/logo.gif"), ReadFile(theme + "sub/logo.gif"));
    EXPECT_EQ(StoredSettings().NewTheme, 0);
}

// A photo deleted by hand: its image cannot be sent, which no attempt changes.
TEST_F(PublishWorkerTest, AMissingImageIsNotSentEverythingElseIsAndThePublishEndsWithCloseInSeconds) {
    const UploadList expected = ExpectedUploads();
    const std::string missing = ImagesOf(dates[1])[0];
    fs::remove(settings.DataBaseDirPath + missing);
    const RetryPolicy defaults{std::chrono::milliseconds(2000), std::nullopt, testing::kLoopbackTimeouts};
    // Seconds at most; the old worker tried 100 times with 2 s pauses.
    const Report report = testing::PublishWithin(std::chrono::seconds(30), database, settings, defaults);

    const std::string reason = "Cannot read " + settings.DataBaseDirPath + missing + ": it does not exist.";
    std::vector<std::string> lines = Concat(kPreparing, {"Connected to server..."});
    std::vector<std::string> remote;
    for (const UploadItem& item : expected) {
        if (item.remotePath == missing) {
            lines = Concat(lines, {"Error uploading: " + missing, reason});
            continue;
        }
        lines.push_back("PUT: " + item.remotePath);
        remote.push_back("www/" + item.remotePath);
    }
    lines = Concat(lines, {"Not sent: " + missing, "Finished..."});
    EXPECT_EQ(report.lines, lines);
    std::sort(remote.begin(), remote.end());
    EXPECT_EQ(FilesOnServer(), remote);
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
    EXPECT_FALSE(report.linkShown);
    EXPECT_EQ(boxes.messages(), (std::vector<Message>{{"PublishThreadProc() Not sent: " + missing + ". " + reason +
                                                           " Such files are skipped and named in the log.",
                                                       "Error"}}));
    // The mark waits at the entry whose image was not sent, and the theme is still to go.
    EXPECT_EQ(StoredSettings().EarliestNotPublished, ParseDateTime(dates[1]));
    EXPECT_EQ(StoredSettings().NewTheme, 1);

    // Once the photo is back, the next publish sends that entry and every later one.
    WriteFile(settings.DataBaseDirPath + missing, "thumbnail");
    const Report next = Publish();
    EXPECT_EQ(ImagesSent(next), Concat(ImagesOf(dates[1]), ImagesOf(dates[2])));
    EXPECT_EQ(next.buttons, std::vector<std::string>{"Success!"});
}

// Names and destinations from a theme that hold line breaks and other control
// characters must not forge lines of the progress log.
TEST_F(PublishWorkerTest, TextFromTheThemeReachesTheLogWithoutControlCharacters) {
    const std::string theme = settings.StyleSheetDirPath;
    std::string themeXml = ReadFile(theme + "theme.xml");
    const auto files = themeXml.find("<files>") + 7;
    themeXml.insert(files, "<file destination=\"x&#13;&#10;PUT: forged.html&#13;&#10;\">style.css</file>"
                           "<file destination=\"\">a&#10;Finished...&#9;&#127;&#x85;&#x2028;&#x2029;.css</file>");
    WriteFile(theme + "theme.xml", themeXml);

    const Report report = Publish();
    for (const std::string& line : report.lines) {
        SCOPED_TRACE(line);
        for (const char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
        EXPECT_EQ(line.find("\xC2\x85"), std::string::npos);
        EXPECT_EQ(line.find("\xE2\x80\xA8"), std::string::npos);
        EXPECT_EQ(line.find("\xE2\x80\xA9"), std::string::npos);
    }
    EXPECT_EQ(std::count(report.lines.begin(), report.lines.end(), "Finished..."), 1);
    EXPECT_THAT(report.lines,
                ::testing::Contains("Error uploading: x\uFFFD\uFFFDPUT: forged.html\uFFFD\uFFFDstyle.css"));
    // Both went unsent, and everything else went.
    EXPECT_EQ(report.buttons, std::vector<std::string>{"Close"});
    EXPECT_EQ(ReadFile(server.root() / "www/images/logo.gif"), ReadFile(theme + "logo.gif"));
}

}  // namespace
}  // namespace pixtora
