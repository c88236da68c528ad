#include "publish/FtpUploader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "tests/support/FtpServer.h"
#include "tests/support/TempDir.h"

namespace pixtora {
namespace {

namespace fs = std::filesystem;
using testing::FtpServer;
using testing::kLoopbackTimeouts;
using testing::ReadFile;
using testing::TempDir;
using testing::UnusedPort;
using testing::WriteFile;

constexpr FtpTimeouts kImpatient{std::chrono::seconds(1), std::chrono::seconds(1), std::chrono::seconds(1)};

// The line an uploader logs when it changes to passive mode for the reason.
std::string PassiveNotice(const std::string& reason) {
    return "No data connection in active mode (" + reason + "): using passive mode from now on.";
}

// The verbs of the data connection commands and the stores, in order.
std::vector<std::string> DataVerbs(const std::vector<std::string>& commands) {
    std::vector<std::string> verbs;
    for (const std::string& command : testing::CommandsOf(commands, {"PORT", "EPRT", "PASV", "EPSV", "STOR"}))
        verbs.push_back(command.substr(0, command.find(' ')));
    return verbs;
}

class FtpUploaderTest : public ::testing::Test {
protected:
    FtpUploaderTest() {
        server.PointSettingsAt(settings);
        settings.FtpDir = "/www/";
    }

    // An item with a fresh local file holding the bytes.
    UploadItem Item(const std::string& remotePath, const std::string& bytes,
                    int deleteAfterUpload = 0) {
        const fs::path path = local.path() / std::to_string(++files);
        WriteFile(path, bytes);
        UploadItem item;
        item.remotePath = remotePath;
        item.localPath = path.string();
        item.localFolder = local.folder();
        item.deleteAfterUpload = deleteAfterUpload;
        return item;
    }

    std::string OnServer(const std::string& path) { return ReadFile(server.root() / path); }

    // Every file the server holds, as paths relative to its root.
    std::vector<std::string> FilesOnServer() {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(server.root()))
            if (entry.is_regular_file())
                files.push_back(fs::relative(entry.path(), server.root()).string());
        std::sort(files.begin(), files.end());
        return files;
    }

    // An uploader whose log lines go to notices.
    FtpUploader Uploader(FtpTimeouts timeouts = kLoopbackTimeouts) {
        return FtpUploader(&settings, timeouts, [this](const std::string& line) { notices.push_back(line); });
    }

    FtpServer server;
    TempDir local;
    Settings settings;
    FtpUploader uploader{&settings, kLoopbackTimeouts};
    // The lines the uploaders made by Uploader logged.
    std::vector<std::string> notices;
    int files = 0;
};

TEST_F(FtpUploaderTest, ConnectsToTheStoredPortAndCreatesTheServerDirectory) {
    EXPECT_EQ(uploader.connected, 0);
    EXPECT_EQ(uploader.PutFile(Item("index.html", "early")), 0);  // not connected yet

    ASSERT_NE(server.port(), 21);
    ASSERT_EQ(uploader.Connect(), 1);
    EXPECT_EQ(uploader.connected, 1);
    EXPECT_TRUE(fs::is_directory(server.root() / "www"));
    ASSERT_EQ(uploader.PutFile(Item("index.html", "home")), 1);
    EXPECT_EQ(OnServer("www/index.html"), "home");

    // An existing server directory is simply entered.
    FtpUploader second(&settings, kLoopbackTimeouts);
    ASSERT_EQ(second.Connect(), 1);
    ASSERT_EQ(second.PutFile(Item("rss.xml", "feed")), 1);
    EXPECT_EQ(OnServer("www/rss.xml"), "feed");
}

TEST_F(FtpUploaderTest, FailsToConnectWithWrongLogonOrNoServerAndSaysWhy) {
    struct Case {
        const char* name;
        void (*spoil)(Settings&);
        const char* reason;  // start of the reason
    };
    const Case cases[] = {
        {"wrong password", [](Settings& s) { s.FtpPassword = "not-the-password"; }, "530 "},
        {"unknown user", [](Settings& s) { s.FtpUser = "stranger"; }, "530 "},
        {"nothing listening", [](Settings& s) { s.FtpPort = UnusedPort(); }, "connection refused"},
        {"no server name", [](Settings& s) { s.FtpName.clear(); }, "not a server name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.PointSettingsAt(settings);
        ASSERT_EQ(uploader.Connect(), 1);
        c.spoil(settings);
        EXPECT_EQ(uploader.Connect(), 0);
        EXPECT_EQ(uploader.connected, 0);
        EXPECT_EQ(uploader.FailureReason().rfind(c.reason, 0), 0u) << uploader.FailureReason();
        const UploadItem item = Item("index.html", "home", 1);
        EXPECT_EQ(uploader.PutFile(item), 0);
        EXPECT_TRUE(fs::exists(item.localPath));
        // The reason stays the one the connection failed with.
        EXPECT_EQ(uploader.FailureReason().rfind(c.reason, 0), 0u) << uploader.FailureReason();
    }
    EXPECT_TRUE(fs::is_empty(server.root() / "www"));
}

TEST_F(FtpUploaderTest, CreatesEachNewFolderWithOneCommandAndStoresWithoutChangingFolder) {
    struct Step {
        std::string remotePath;
        std::string storedAt;  // below the server's root
    };
    const Step steps[] = {
        // Every missing level is created, from the server directory down.
        {"2006/01/15/a.jpg", "www/2006/01/15/a.jpg"},
        {"2006/01/15/b.jpg", "www/2006/01/15/b.jpg"},
        {"rss.xml", "www/rss.xml"},
        {"2006/01/16/c.jpg", "www/2006/01/16/c.jpg"},
        // Folder names compare case-sensitively.
        {"2006/Jan/x.html", "www/2006/Jan/x.html"},
        {"2006/jan/y.html", "www/2006/jan/y.html"},
        // Backslashes separate folders too.
        {"2006\\02\\01\\d.jpg", "www/2006/02/01/d.jpg"},
        {"2006/01/15/e.jpg", "www/2006/01/15/e.jpg"},
    };
    ASSERT_EQ(uploader.Connect(), 1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.remotePath);
        ASSERT_EQ(uploader.PutFile(Item(step.remotePath, step.remotePath)), 1);
        EXPECT_EQ(OnServer(step.storedAt), step.remotePath);
    }
    EXPECT_EQ(FilesOnServer().size(), std::size(steps));

    const std::vector<std::string> commands = server.Commands();
    const std::vector<std::string> made = {"MKD /www",           "MKD /www/2006",       "MKD /www/2006/01",
                                           "MKD /www/2006/01/15", "MKD /www/2006/01/16", "MKD /www/2006/Jan",
                                           "MKD /www/2006/jan",   "MKD /www/2006/02",    "MKD /www/2006/02/01"};
    EXPECT_EQ(testing::CommandsOf(commands, {"MKD"}), made);
    EXPECT_EQ(testing::CommandsOf(commands, {"STOR"}).size(), std::size(steps));
    EXPECT_EQ(testing::CommandsOf(commands, {"CWD", "CDUP", "XCWD"}), std::vector<std::string>{});
    EXPECT_EQ(server.Logins(), 1);
}

TEST_F(FtpUploaderTest, AFolderThatExistsIsNotAskedForAndAKnownOneNotAgain) {
    fs::create_directories(server.root() / "www/2006/01/15");
    ASSERT_EQ(uploader.Connect(), 1);
    for (const char* path : {"2006/01/15/a.jpg", "2006/01/15/b.jpg", "2006/01/17/c.jpg", "2006/01/17/d.jpg"}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(uploader.PutFile(Item(path, path)), 1);
        EXPECT_EQ(OnServer(std::string("www/") + path), path);
    }
    // A new folder below one that was there before costs a first try of its file.
    const std::vector<std::string> expected = {"MKD /www",
                                               "STOR /www/2006/01/15/a.jpg",
                                               "STOR /www/2006/01/15/b.jpg",
                                               "STOR /www/2006/01/17/c.jpg",
                                               "MKD /www/2006/01/17",
                                               "STOR /www/2006/01/17/c.jpg",
                                               "STOR /www/2006/01/17/d.jpg"};
    EXPECT_EQ(testing::CommandsOf(server.Commands(), {"MKD", "STOR", "CWD"}), expected);
}

TEST_F(FtpUploaderTest, DeletesTheLocalFileOnlyAfterASuccessfulUploadWhenAsked) {
    server.RefuseWritesUnder("www/locked");
    struct Case {
        const char* remotePath;
        int deleteAfterUpload;
        int stored;
        bool localFileStays;
    };
    const Case cases[] = {
        {"index.html", 1, 1, false},
        {"2006/01/15/day.html", 0, 1, true},
        {"locked/index.html", 1, 0, true},
    };
    ASSERT_EQ(uploader.Connect(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remotePath);
        const UploadItem item = Item(c.remotePath, "page", c.deleteAfterUpload);
        EXPECT_EQ(uploader.PutFile(item), c.stored);
        EXPECT_EQ(fs::exists(item.localPath), c.localFileStays);
    }
}

TEST_F(FtpUploaderTest, FailsOnARefusedStoreOrFolderAndLaterItemsLandWhereTheyBelong) {
    server.RefuseWritesUnder("www/locked");
    fs::create_directories(server.root() / "www/a/b");
    WriteFile(server.root() / "www/a/b/c", "a file where a folder should go");
    ASSERT_EQ(uploader.Connect(), 1);
    ASSERT_EQ(uploader.PutFile(Item("2006/a.jpg", "a")), 1);

    EXPECT_EQ(uploader.PutFile(Item("locked/b.jpg", "b")), 0);
    EXPECT_EQ(uploader.FailureReason(), "550 Not enough privileges.");
    EXPECT_EQ(uploader.PutFile(Item("locked/new/c.jpg", "c")), 0);
    EXPECT_EQ(uploader.PutFile(Item("locked/new/c.jpg", "c")), 0);
    ASSERT_EQ(uploader.PutFile(Item("2006/d.jpg", "d")), 1);

    // www/a/b is writable, but its c is a file: the next item must still go to its own
    // folder, even without a reconnect in between.
    EXPECT_EQ(uploader.PutFile(Item("a/b/c/e.jpg", "e")), 0);
    ASSERT_EQ(uploader.PutFile(Item("2006/f.jpg", "f")), 1);
    EXPECT_EQ(uploader.PutFile(Item("a/b/c/g.jpg", "g")), 0);
    // After a reconnect, as the publish worker makes one after each failure.
    ASSERT_EQ(uploader.Connect(), 1);
    ASSERT_EQ(uploader.PutFile(Item("index.html", "h")), 1);

    const std::vector<std::string> expected = {"www/2006/a.jpg", "www/2006/d.jpg",
                                               "www/2006/f.jpg", "www/a/b/c",
                                               "www/index.html"};
    EXPECT_EQ(FilesOnServer(), expected);
    EXPECT_FALSE(fs::exists(server.root() / "www/locked/new"));
}

TEST_F(FtpUploaderTest, WithoutAServerDirectoryStoresBelowTheLogonFolder) {
    settings.FtpDir.clear();
    ASSERT_EQ(uploader.Connect(), 1);
    EXPECT_TRUE(fs::is_empty(server.root()));  // no folder created
    ASSERT_EQ(uploader.PutFile(Item("2006/01/15/a.jpg", "a")), 1);
    // Back to the logon folder, not into a folder named after nothing.
    ASSERT_EQ(uploader.PutFile(Item("rss.xml", "feed")), 1);
    ASSERT_EQ(uploader.PutFile(Item("2006/01/16/b.jpg", "b")), 1);
    const std::vector<std::string> expected = {"2006/01/15/a.jpg", "2006/01/16/b.jpg", "rss.xml"};
    EXPECT_EQ(FilesOnServer(), expected);
}

// An FtpDir kept without its final "/" (an older settings file, or edited by hand)
// still names the folder the site goes into, not the start of the files' names.
TEST_F(FtpUploaderTest, AServerDirectoryWithoutItsFinalSlashStillHoldsTheSite) {
    for (const char* serverDir : {"/www", "/www/"}) {
        SCOPED_TRACE(serverDir);
        settings.FtpDir = serverDir;
        fs::remove_all(server.root() / "www");
        ASSERT_EQ(uploader.Connect(), 1);
        for (const char* path : {"index.html", "2006/01/15/a.jpg", "images/logo.gif", "rss.xml"}) {
            ASSERT_EQ(uploader.PutFile(Item(path, path)), 1) << path;
        }
        const std::vector<std::string> expected = {"www/2006/01/15/a.jpg", "www/images/logo.gif", "www/index.html",
                                                   "www/rss.xml"};
        EXPECT_EQ(FilesOnServer(), expected);
        EXPECT_EQ(std::distance(fs::directory_iterator(server.root()), fs::directory_iterator()), 1);
    }
    for (const std::string& command : testing::CommandsOf(server.Commands(), {"MKD", "STOR"})) {
        EXPECT_TRUE(command.ends_with(" /www") || command.find(" /www/") != std::string::npos) << command;
    }
}

TEST_F(FtpUploaderTest, StoresNothingWhenTheServerDirectoryCannotBeMade) {
    server.RefuseWritesUnder("");
    ASSERT_EQ(uploader.Connect(), 1);  // the logon worked; the folder is another matter
    // The top-level files must not end up in the logon folder instead.
    EXPECT_EQ(uploader.PutFile(Item("index.html", "home")), 0);
    EXPECT_EQ(uploader.PutFile(Item("2006/a.jpg", "a")), 0);
    EXPECT_EQ(FilesOnServer(), std::vector<std::string>{});
}

TEST_F(FtpUploaderTest, ReconnectsAfterTheServerRestartsAndMakesTheFolderAgain) {
    ASSERT_EQ(uploader.Connect(), 1);
    ASSERT_EQ(uploader.PutFile(Item("2006/a.jpg", "a")), 1);
    server.Stop();
    EXPECT_EQ(uploader.PutFile(Item("2006/b.jpg", "b")), 0);
    EXPECT_EQ(uploader.Connect(), 0);
    EXPECT_EQ(uploader.PutFile(Item("2006/b.jpg", "b")), 0);
    server.Start();
    fs::remove_all(server.root() / "www/2006");  // the restarted server lost the folder
    ASSERT_EQ(uploader.Connect(), 1);
    // What the earlier connection knew about the folders is forgotten.
    ASSERT_EQ(uploader.PutFile(Item("2006/b.jpg", "b")), 1);
    EXPECT_EQ(OnServer("www/2006/b.jpg"), "b");
}

TEST_F(FtpUploaderTest, ClosesTheEarlierConnectionOnEachReconnect) {
    for (int i = 0; i < 5; ++i) ASSERT_EQ(uploader.Connect(), 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (server.OpenConnections() != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.OpenConnections(), 1);
}

TEST_F(FtpUploaderTest, NeverStoresOutsideTheServerDirectory) {
    struct Case {
        const char* remotePath;
        const char* storedAt;  // below the server's root; empty: refused
    };
    const Case cases[] = {
        {"../outside.html", ""},
        {"..\\outside.html", ""},
        {"2006/../../outside.html", ""},
        {"2006/01/../../../../outside.html", ""},
        // Steps that stay below the server directory, and a leading separator, which
        // starts at the server directory.
        {"2006/../inside.html", "www/inside.html"},
        {"/top.css", "www/top.css"},
        {"\\sub\\.\\logo.gif", "www/sub/logo.gif"},
    };
    ASSERT_EQ(uploader.Connect(), 1);
    std::vector<std::string> stored;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remotePath);
        const bool inside = *c.storedAt != '\0';
        EXPECT_EQ(uploader.PutFile(Item(c.remotePath, c.remotePath)), inside ? 1 : 0);
        if (inside) {
            EXPECT_EQ(OnServer(c.storedAt), c.remotePath);
            stored.push_back(c.storedAt);
        } else {
            EXPECT_EQ(uploader.FailureReason(), "The path leads out of the server directory.");
        }
    }
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(FilesOnServer(), stored);
}

// Active mode first; a server that will not or cannot open a data connection in active
// mode gets the files in passive mode from then on, reconnects included, said once.
TEST_F(FtpUploaderTest, ChangesToPassiveModeOnceWhenActiveModeGetsNoDataConnection) {
    struct Case {
        const char* name;
        std::optional<FtpServer::ActiveAnswer> answer;
        std::vector<std::string> notices;
        int stores;  // a refused EPRT or PORT comes before the store
    };
    const Case cases[] = {
        {"active mode works", std::nullopt, {}, 4},
        {"active mode refused", FtpServer::ActiveAnswer::Refuse, {PassiveNotice("550 Permission denied.")}, 4},
        {"no connection back", FtpServer::ActiveAnswer::Unreachable,
         {PassiveNotice("425 Can't open data connection.")}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServer refusing;
        if (c.answer) refusing.RefuseActiveMode(*c.answer);
        refusing.PointSettingsAt(settings);
        notices.clear();
        FtpUploader tried = Uploader();
        ASSERT_EQ(tried.Connect(), 1);
        for (const char* path : {"2006/01/15/a.jpg", "index.html", "2006/01/15/b.jpg"}) {
            ASSERT_EQ(tried.PutFile(Item(path, path)), 1) << tried.FailureReason();
        }
        ASSERT_EQ(tried.Connect(), 1);
        ASSERT_EQ(tried.PutFile(Item("rss.xml", "feed")), 1) << tried.FailureReason();
        EXPECT_EQ(ReadFile(refusing.root() / "www/2006/01/15/b.jpg"), "2006/01/15/b.jpg");
        EXPECT_EQ(ReadFile(refusing.root() / "www/rss.xml"), "feed");
        EXPECT_EQ(notices, c.notices);

        const std::vector<std::string> verbs = DataVerbs(refusing.Commands());
        EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "STOR"), c.stores);
        // Active mode is asked for until it fails, passive mode only after that.
        const auto passive = std::find(verbs.begin(), verbs.end(), "EPSV");
        EXPECT_EQ(passive == verbs.end(), !c.answer) << ::testing::PrintToString(verbs);
        EXPECT_EQ(std::count(passive, verbs.end(), "EPRT") + std::count(passive, verbs.end(), "PORT"), 0);
        EXPECT_EQ(std::count(passive, verbs.end(), "EPSV"), c.answer ? 4 : 0);
    }
}

TEST_F(FtpUploaderTest, WhenNeitherModeGetsADataConnectionTheReasonNamesBoth) {
    struct Case {
        const char* name;
        FtpServer::PassiveAnswer answer;
        std::string passiveReason;
    };
    const Case cases[] = {
        {"passive mode refused", FtpServer::PassiveAnswer::Refuse, "550 Permission denied."},
        {"passive port unreachable", FtpServer::PassiveAnswer::Unreachable, "connection refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServer refusing;
        refusing.RefuseActiveMode(FtpServer::ActiveAnswer::Refuse);
        refusing.RefusePassiveMode(c.answer);
        refusing.PointSettingsAt(settings);
        fs::create_directory(refusing.root() / "www");
        notices.clear();
        FtpUploader tried = Uploader();
        // As the publish worker tries a file: attempts with a reconnect between them.
        for (int attempt = 0; attempt < 2; ++attempt) {
            ASSERT_EQ(tried.Connect(), 1);
            EXPECT_EQ(tried.PutFile(Item("2006/a.jpg", "a")), 0);
            EXPECT_EQ(tried.FailureReason(), "No data connection in active mode (550 Permission denied.) or in "
                                             "passive mode (" + c.passiveReason + ")");
        }
        EXPECT_EQ(notices, std::vector<std::string>{PassiveNotice("550 Permission denied.")});
        // A missing folder is not what failed: none is made.
        EXPECT_EQ(testing::CommandsOf(refusing.Commands(), {"MKD"}), (std::vector<std::string>{"MKD /www", "MKD /www"}));
        EXPECT_TRUE(fs::is_empty(refusing.root() / "www"));
    }
}

// The server takes active mode but never connects back, as when a firewall drops its
// connection: that attempt fails in one time-out, and the next one goes in passive mode.
TEST_F(FtpUploaderTest, AServerThatNeverConnectsBackCostsOneAttemptThenGetsPassiveMode) {
    // Only the wait for the server is short: curl may pause up to a second before it
    // opens a passive data connection, and the pause counts against the connect time-out.
    constexpr FtpTimeouts kShortWaitForTheServer{std::chrono::seconds(20), std::chrono::seconds(1),
                                                 std::chrono::seconds(1)};
    server.RefuseActiveMode(FtpServer::ActiveAnswer::Silent);
    FtpUploader impatient = Uploader(kShortWaitForTheServer);
    ASSERT_EQ(impatient.Connect(), 1);
    EXPECT_EQ(impatient.PutFile(Item("index.html", "home")), 0);
    EXPECT_EQ(impatient.FailureReason(), "no data connection from the server in time");
    ASSERT_EQ(impatient.Connect(), 1);
    ASSERT_EQ(impatient.PutFile(Item("index.html", "home")), 1) << impatient.FailureReason();
    EXPECT_EQ(OnServer("www/index.html"), "home");
    EXPECT_EQ(notices, std::vector<std::string>{PassiveNotice("no data connection from the server in time")});
}

// A server that stops answering in the middle of an upload.
TEST_F(FtpUploaderTest, AHungServerFailsTheAttemptInOneTimeOutWithNoFolderCommandAfterIt) {
    FtpUploader impatient(&settings, kImpatient);
    ASSERT_EQ(impatient.Connect(), 1);
    ASSERT_EQ(impatient.PutFile(Item("2006/01/09/a.jpg", "a")), 1);
    server.Hang();
    const std::size_t before = server.Commands().size();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(impatient.PutFile(Item("2006/01/10/b.jpg", "b")), 0);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("one failed attempt against a hung server with %llds time-outs: %.2f s\n",
                static_cast<long long>(kImpatient.response.count()), took.count());
    EXPECT_EQ(impatient.FailureReason(), "connection timed out");
    EXPECT_LT(took, std::chrono::seconds(3));  // one time-out, not one per folder level

    // Later items fail at once without a word to the server, until the next Connect.
    EXPECT_EQ(impatient.PutFile(Item("2006/01/11/c.jpg", "c")), 0);
    EXPECT_EQ(impatient.FailureReason(), "connection timed out");
    const std::vector<std::string> commands = server.Commands();
    const std::vector<std::string> after(commands.begin() + static_cast<long>(before), commands.end());
    // Only the command that went unanswered: no folder command after the time-out.
    EXPECT_EQ(after.size(), 1u) << ::testing::PrintToString(after);
    EXPECT_EQ(impatient.Connect(), 0);
    EXPECT_EQ(impatient.FailureReason(), "connection timed out");
}

}  // namespace
}  // namespace pixtora

