#include "platform/FtpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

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

constexpr FtpTimeouts kImpatient{std::chrono::seconds(1), std::chrono::seconds(1),
                                 std::chrono::seconds(1)};

// Every byte value, line ends included, so a text-mode transfer would show.
std::string AllBytes() {
    std::string bytes;
    for (int round = 0; round < 4; ++round)
        for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
    return bytes + "\r\n\n\r";
}

// Waits until the condition holds, for at most two seconds.
template <typename Condition>
bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Logon()) << client.LastError(); }

    bool Logon() {
        return client.Connect(server.host(), server.port(), server.user(), server.password());
    }

    // A local file with the bytes, named after the test's wish.
    std::string LocalFile(const std::string& name, const std::string& bytes) {
        const fs::path path = local.path() / name;
        WriteFile(path, bytes);
        return path.string();
    }

    // The client's last error names neither the user nor the password.
    void ExpectNoCredentials() {
        EXPECT_EQ(client.LastError().find(server.password()), std::string::npos)
            << client.LastError();
        EXPECT_EQ(client.LastError().find(server.user()), std::string::npos)
            << client.LastError();
    }

    FtpServer server;
    TempDir local;
    FtpClient client{kLoopbackTimeouts};
};

TEST_F(FtpClientTest, StoresEveryByteUnchangedInTheCurrentFolder) {
    EXPECT_EQ(client.CurrentDirectory(), "/");
    ASSERT_TRUE(client.CreateDirectory("/www")) << client.LastError();
    ASSERT_TRUE(client.SetCurrentDirectory("/www/")) << client.LastError();
    EXPECT_EQ(client.CurrentDirectory(), "/www/");
    ASSERT_TRUE(client.PutFile(LocalFile("photo.jpg", AllBytes()), "photo.jpg"))
        << client.LastError();
    EXPECT_EQ(ReadFile(server.root() / "www/photo.jpg"), AllBytes());

    // Storing again replaces the file.
    ASSERT_TRUE(client.PutFile(LocalFile("photo.jpg", "second"), "photo.jpg"));
    EXPECT_EQ(ReadFile(server.root() / "www/photo.jpg"), "second");
}

TEST_F(FtpClientTest, SendsNamesThatNeedEscapingAsTheyAre) {
    const std::string folder = "Caf\xC3\xA9 100% #1";
    const std::string name = "a b?c;d%20e.html";
    ASSERT_TRUE(client.CreateDirectory("/" + folder)) << client.LastError();
    ASSERT_TRUE(client.SetCurrentDirectory("/" + folder + "/")) << client.LastError();
    ASSERT_TRUE(client.PutFile(LocalFile("page", "<p/>"), name)) << client.LastError();
    EXPECT_EQ(ReadFile(server.root() / folder / name), "<p/>");
}

TEST_F(FtpClientTest, TakesRelativePathsFromTheLogonFolderNotTheCurrentOne) {
    ASSERT_TRUE(client.CreateDirectory("a"));
    ASSERT_TRUE(client.CreateDirectory("b"));
    ASSERT_TRUE(client.SetCurrentDirectory("a"));
    EXPECT_EQ(client.CurrentDirectory(), "/a/");
    ASSERT_TRUE(client.CreateDirectory("b/c"));
    ASSERT_TRUE(client.SetCurrentDirectory("b//c/"));
    EXPECT_EQ(client.CurrentDirectory(), "/b/c/");
    EXPECT_TRUE(fs::is_directory(server.root() / "b/c"));
    EXPECT_FALSE(fs::exists(server.root() / "a/b"));
    ASSERT_TRUE(client.SetCurrentDirectory(""));
    EXPECT_EQ(client.CurrentDirectory(), "/");
}

TEST_F(FtpClientTest, ReportsFolderFailuresAndKeepsItsPlace) {
    ASSERT_TRUE(client.CreateDirectory("/www"));
    ASSERT_TRUE(client.SetCurrentDirectory("/www"));

    EXPECT_FALSE(client.CreateDirectory("/www"));  // exists already
    EXPECT_EQ(client.LastError(), "Cannot create the folder /www/: the server answered 550");
    EXPECT_FALSE(client.CreateDirectory("/missing/child"));  // one level only
    EXPECT_FALSE(fs::exists(server.root() / "missing"));
    EXPECT_FALSE(client.SetCurrentDirectory("/www/missing/"));
    EXPECT_EQ(client.LastError().rfind("Cannot enter the folder /www/missing/: ", 0), 0u)
        << client.LastError();
    ExpectNoCredentials();
    EXPECT_EQ(client.CurrentDirectory(), "/www/");

    // A failed folder change half-way down does not move later transfers.
    ASSERT_TRUE(client.PutFile(LocalFile("index.html", "home"), "index.html"));
    EXPECT_EQ(ReadFile(server.root() / "www/index.html"), "home");
}

TEST_F(FtpClientTest, UsesOneControlConnectionWhateverFails) {
    fs::create_directories(server.root() / "locked");
    server.RefuseWritesUnder("locked");
    const std::string file = LocalFile("f.txt", "x");
    for (const char* folder : {"/a", "/a/b", "/c"}) {
        client.CreateDirectory(folder);
        client.CreateDirectory(folder);  // refused: exists
        ASSERT_TRUE(client.SetCurrentDirectory(folder));
        ASSERT_TRUE(client.PutFile(file, "f.txt"));
        EXPECT_FALSE(client.SetCurrentDirectory(std::string(folder) + "/nowhere"));
    }
    ASSERT_TRUE(client.SetCurrentDirectory("/locked"));
    EXPECT_FALSE(client.PutFile(file, "f.txt"));
    EXPECT_FALSE(client.PutFile(local.folder() + "missing.txt", "f.txt"));
    ASSERT_TRUE(client.SetCurrentDirectory("/c"));
    ASSERT_TRUE(client.PutFile(file, "g.txt"));

    EXPECT_EQ(server.Logins(), 1);
    EXPECT_EQ(server.OpenConnections(), 1);
}

TEST_F(FtpClientTest, ReportsARefusedStoreAndAMissingLocalFile) {
    server.RefuseWritesUnder("locked");
    ASSERT_TRUE(client.SetCurrentDirectory("/locked"));
    EXPECT_FALSE(client.PutFile(LocalFile("a.jpg", "jpeg"), "a.jpg"));
    EXPECT_EQ(client.LastError().rfind("Cannot store /locked/a.jpg: ", 0), 0u) << client.LastError();
    ExpectNoCredentials();
    EXPECT_FALSE(fs::exists(server.root() / "locked/a.jpg"));

    ASSERT_TRUE(client.SetCurrentDirectory("/"));
    const std::string missing = local.folder() + "gone.jpg";
    EXPECT_FALSE(client.PutFile(missing, "gone.jpg"));
    EXPECT_EQ(client.LastError(),
              "Cannot store /gone.jpg: cannot read " + missing + ": No such file or directory");
    EXPECT_FALSE(fs::exists(server.root() / "gone.jpg"));
}

TEST_F(FtpClientTest, RefusesLineBreaksThatWouldSmuggleInCommands) {
    fs::create_directory(server.root() / "victim");
    const std::string file = LocalFile("f.txt", "x");
    EXPECT_FALSE(client.CreateDirectory("/a\r\nRMD /victim"));
    EXPECT_FALSE(client.SetCurrentDirectory("/a\nRMD /victim"));
    EXPECT_FALSE(client.PutFile(file, "f.txt\r\nRMD /victim"));
    EXPECT_FALSE(client.PutFile(file, std::string("f\0.txt", 6)));
    EXPECT_FALSE(client.PutFile(file, "sub/f.txt"));
    EXPECT_FALSE(client.PutFile(file, ""));
    EXPECT_TRUE(fs::is_directory(server.root() / "victim"));
    EXPECT_EQ(std::distance(fs::directory_iterator(server.root()), fs::directory_iterator()), 1);
}

TEST_F(FtpClientTest, FailsToLogOnWithoutGivingAwayTheCredentials) {
    struct Case {
        const char* name;
        std::string host;
        int port;
        std::string user;
        std::string password;
        std::string error;  // start of the error text
    };
    const std::string server_at = "Cannot log on to 127.0.0.1 port " + std::to_string(server.port());
    const Case cases[] = {
        {"wrong password", server.host(), server.port(), server.user(), "wrong", server_at + ": Login denied"},
        {"unknown user", server.host(), server.port(), "nobody", server.password(), server_at + ": Login denied"},
        {"nothing listening", server.host(), UnusedPort(), server.user(), server.password(), "Cannot log on to 127.0.0.1 port "},
        {"port zero", server.host(), 0, server.user(), server.password(), "Cannot log on to 127.0.0.1 port 0: the port is out of range"},
        {"port too large", server.host(), 65536, server.user(), server.password(), "Cannot log on to 127.0.0.1 port 65536: the port is out of range"},
        {"empty server name", "", server.port(), server.user(), server.password(), "Cannot log on to  port " + std::to_string(server.port()) + ": not a server name"},
        {"name with a path", "127.0.0.1/x", server.port(), server.user(), server.password(), "Cannot log on to 127.0.0.1/x port " + std::to_string(server.port()) + ": not a server name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(client.Connect(c.host, c.port, c.user, c.password));
        EXPECT_FALSE(client.IsConnected());
        EXPECT_EQ(client.LastError().rfind(c.error, 0), 0u) << client.LastError();
        ExpectNoCredentials();
        EXPECT_FALSE(client.CreateDirectory("/x"));
        EXPECT_FALSE(client.PutFile(LocalFile("f.txt", "x"), "f.txt"));
    }
    EXPECT_TRUE(fs::is_empty(server.root()));
}

TEST_F(FtpClientTest, ClosesTheEarlierConnectionWhenConnectingAgain) {
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Logon()) << client.LastError();
    EXPECT_EQ(server.Logins(), 5);
    EXPECT_TRUE(Eventually([&] { return server.OpenConnections() == 1; }));
    client.Close();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(Eventually([&] { return server.OpenConnections() == 0; }));
}

TEST_F(FtpClientTest, WorksAgainAfterTheServerRestarts) {
    const std::string file = LocalFile("f.txt", "x");
    ASSERT_TRUE(client.SetCurrentDirectory("/"));
    ASSERT_TRUE(client.PutFile(file, "before.txt"));
    server.Stop();
    EXPECT_FALSE(client.PutFile(file, "down.txt"));
    EXPECT_FALSE(Logon());
    server.Start();
    ASSERT_TRUE(Logon()) << client.LastError();
    ASSERT_TRUE(client.PutFile(file, "after.txt")) << client.LastError();
    EXPECT_TRUE(fs::exists(server.root() / "after.txt"));
    EXPECT_FALSE(fs::exists(server.root() / "down.txt"));
}

// A server that stops answering makes each call fail after its time-out instead of
// hanging it.
class FtpClientTimeoutTest : public FtpClientTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(impatient.Connect(server.host(), server.port(), server.user(),
                                      server.password()));
    }

    // Runs the call, which must fail, and returns how long it took.
    template <typename Call>
    std::chrono::duration<double> TimeFailing(Call call) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(call());
        return std::chrono::steady_clock::now() - start;
    }

    FtpClient impatient{kImpatient};
};

constexpr std::chrono::seconds kBound{6};

TEST_F(FtpClientTimeoutTest, GivesUpOnAServerThatNeverAnswers) {
    const std::string file = LocalFile("f.txt", "x");
    server.Pause();
    EXPECT_LT(TimeFailing([&] { return impatient.SetCurrentDirectory("/"); }), kBound);
    EXPECT_LT(TimeFailing([&] { return impatient.PutFile(file, "f.txt"); }), kBound);
    EXPECT_LT(TimeFailing([&] {
                  return impatient.Connect(server.host(), server.port(), server.user(),
                                           server.password());
              }),
              kBound);
    EXPECT_EQ(impatient.LastError().find(server.password()), std::string::npos);
    server.Resume();
    EXPECT_TRUE(impatient.Connect(server.host(), server.port(), server.user(), server.password()));
}

TEST_F(FtpClientTimeoutTest, GivesUpOnATransferThatStalls) {
    // Far larger than the socket buffers, so the transfer cannot end while the server
    // is paused.
    const fs::path big = local.path() / "big.bin";
    { std::ofstream(big, std::ios::binary).flush(); }
    fs::resize_file(big, 256u << 20);
    const fs::path arriving = server.root() / "big.bin";

    bool stored = true;
    std::thread upload([&] { stored = impatient.PutFile(big.string(), "big.bin"); });
    const bool started = Eventually([&] {
        std::error_code missing;
        const auto size = fs::file_size(arriving, missing);
        return !missing && size > 0;
    });
    server.Pause();
    const auto paused = std::chrono::steady_clock::now();
    upload.join();
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - paused;
    server.Resume();
    ASSERT_TRUE(started);
    EXPECT_FALSE(stored);
    // curl judges the speed over the last few seconds, so a stall shows a little later
    // than its time-out.
    EXPECT_LT(waited, std::chrono::seconds(15));
}

}  // namespace
}  // namespace pixtora
