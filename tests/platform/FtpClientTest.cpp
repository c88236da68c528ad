/*
 * Drives FtpClient against a local FtpServer from the test support code, checking what lands under
 * the server's root and which commands the server logged. The fixture starts a server, a local
 * folder of files to send and a client with loopback time-outs, and logs the client on in SetUp,
 * so most tests start connected. Connect must come before CreateDirectory or PutFile; a call made
 * with no live connection fails and sends nothing, and a broken or timed-out connection is dropped
 * and needs a new Connect. Every failure leaves LastReason, the server's answer or a local cause,
 * and LastError, which prefixes that reason with what was tried and never contains the user or
 * password. The time-out fixture replaces SetUp with one for its own impatient client, so its
 * `client` starts unconnected.
 */
#include "platform/FtpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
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

// Three time-outs of one second each, so calls against a silent server fail within a few seconds;
// kBound below allows for that.
constexpr FtpTimeouts kImpatient{std::chrono::seconds(1), std::chrono::seconds(1),
                                 std::chrono::seconds(1)};

// Every byte value, line ends included, so a text-mode transfer would show.
std::string AllBytes() {
    // Four rounds of all 256 byte values, then CR LF, LF and CR: 1028 bytes, where a text-mode
    // transfer would rewrite the line ends.
    std::string bytes;
    for (int round = 0; round < 4; ++round)
        for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
    return bytes + "\r\n\n\r";
}

// Waits until the condition holds, for at most two seconds.
template <typename Condition>
bool Eventually(Condition condition) {
    // The condition is tried at least once, then every 10 ms until it holds or the deadline has
    // passed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class FtpClientTest : public ::testing::Test {
protected:
    // A failed logon stops the test here and prints the client's reason.
    void SetUp() override { ASSERT_TRUE(Logon()) << client.LastError(); }

    bool Logon() {
        // Connect is also how a test reconnects; the tests check that it drops any earlier
        // connection.
        return client.Connect(server.host(), server.port(), server.user(), server.password());
    }

    // A local file with the bytes, named after the test's wish, opened for reading.
    ReadableFile LocalFile(const std::string& name, const std::string& bytes) {
        // The file is written under the local temporary folder and then opened through
        // ReadableFile::OpenBelow, the way the client is given every file to send.
        WriteFile(local.path() / name, bytes);
        return ReadableFile::OpenBelow(local.folder(), name);
    }

    // The client's last error names neither the user nor the password.
    void ExpectNoCredentials() {
        // Both checks search the whole last error text, so neither credential may appear anywhere
        // in it.
        EXPECT_EQ(client.LastError().find(server.password()), std::string::npos)
            << client.LastError();
        EXPECT_EQ(client.LastError().find(server.user()), std::string::npos)
            << client.LastError();
    }

    FtpServer server;
    TempDir local;
    // Declared after the server and the folder, so the client is destroyed first, while the server
    // is still running.
    FtpClient client{kLoopbackTimeouts};
};

TEST_F(FtpClientTest, StoresEveryByteUnchangedAtItsPath) {
    ASSERT_TRUE(client.CreateDirectory("/www")) << client.LastError();
    ASSERT_TRUE(client.PutFile(LocalFile("photo.jpg", AllBytes()), "/www/photo.jpg"))
        << client.LastError();
    // Byte-for-byte equality of AllBytes shows the transfer ran in binary mode.
    EXPECT_EQ(ReadFile(server.root() / "www/photo.jpg"), AllBytes());

    // Storing again replaces the file.
    ASSERT_TRUE(client.PutFile(LocalFile("photo.jpg", "second"), "/www/photo.jpg"));
    EXPECT_EQ(ReadFile(server.root() / "www/photo.jpg"), "second");
}

TEST_F(FtpClientTest, SendsOneCommandPerFolderAndPerFileAndNeverChangesFolder) {
    const ReadableFile file = LocalFile("f.txt", "x");
    ASSERT_TRUE(client.CreateDirectory("/www"));
    ASSERT_TRUE(client.CreateDirectory("/www/2006"));
    ASSERT_TRUE(client.PutFile(file, "/www/2006/a.jpg"));
    ASSERT_TRUE(client.PutFile(file, "/www/index.html"));
    ASSERT_TRUE(client.PutFile(file, "/www/2006/b.jpg"));

    const std::vector<std::string> commands = server.Commands();
    // CommandsOf keeps only the commands with the given verbs, in the order the server got them;
    // the store commands carry the full path each time.
    EXPECT_EQ(testing::CommandsOf(commands, {"MKD"}), (std::vector<std::string>{"MKD /www", "MKD /www/2006"}));
    EXPECT_EQ(testing::CommandsOf(commands, {"STOR"}),
              (std::vector<std::string>{"STOR /www/2006/a.jpg", "STOR /www/index.html", "STOR /www/2006/b.jpg"}));
    // No change-folder command of any kind is sent, so every path goes out whole.
    EXPECT_EQ(testing::CommandsOf(commands, {"CWD", "CDUP", "XCWD"}), std::vector<std::string>{});
}

TEST_F(FtpClientTest, SendsNamesThatNeedEscapingAsTheyAre) {
    // Spaces, percent signs, hash, question mark and semicolon, plus UTF-8, must reach the server
    // unencoded: "%20" in the name stays those three characters.
    const std::string folder = "Caf\xC3\xA9 100% #1";
    const std::string name = "a b?c;d%20e.html";
    ASSERT_TRUE(client.CreateDirectory("/" + folder)) << client.LastError();
    ASSERT_TRUE(client.PutFile(LocalFile("page", "<p/>"), "/" + folder + "/" + name)) << client.LastError();
    EXPECT_EQ(ReadFile(server.root() / folder / name), "<p/>");
}

TEST_F(FtpClientTest, TakesRelativePathsFromTheLogonFolder) {
    // Relative paths start at the folder the logon ends in, here the server's root; doubled
    // slashes, a trailing slash and "." parts resolve to a/b.
    ASSERT_TRUE(client.CreateDirectory("a"));
    ASSERT_TRUE(client.CreateDirectory("a//b/"));
    ASSERT_TRUE(client.PutFile(LocalFile("f.txt", "x"), "a/./b/f.txt"));
    EXPECT_EQ(ReadFile(server.root() / "a/b/f.txt"), "x");
}

TEST_F(FtpClientTest, ReportsRefusalsInTheServersWordsAndKeepsTheConnection) {
    server.RefuseWritesUnder("locked");
    ASSERT_TRUE(client.CreateDirectory("/www"));
    const ReadableFile file = LocalFile("a.jpg", "jpeg");
    struct Case {
        const char* name;
        std::function<bool(FtpClient&)> call;
        std::string what;
        std::string reason;  // start of the server's answer
    };
    const Case cases[] = {
        {"existing folder", [](FtpClient& c) { return c.CreateDirectory("/www"); }, "Cannot create the folder /www",
         "550 "},
        {"missing parent", [](FtpClient& c) { return c.CreateDirectory("/missing/child"); },
         "Cannot create the folder /missing/child", "550 "},
        {"missing folder", [&](FtpClient& c) { return c.PutFile(file, "/www/missing/a.jpg"); },
         "Cannot store /www/missing/a.jpg", "550 "},
        {"refused store", [&](FtpClient& c) { return c.PutFile(file, "/locked/a.jpg"); }, "Cannot store /locked/a.jpg",
         "550 Not enough privileges."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.call(client));
        // rfind with position 0 checks that the reason starts with the expected server answer.
        EXPECT_EQ(client.LastReason().rfind(c.reason, 0), 0u) << client.LastReason();
        // The error is always the action, a colon and space, and the reason, so it can be shown to
        // the user as it is.
        EXPECT_EQ(client.LastError(), c.what + ": " + client.LastReason());
        ExpectNoCredentials();
        // A refusal by the server is an answer, not a broken connection, so the client stays
        // logged on.
        EXPECT_TRUE(client.IsConnected());
    }
    EXPECT_FALSE(fs::exists(server.root() / "missing"));
    EXPECT_FALSE(fs::exists(server.root() / "locked/a.jpg"));

    // The same connection goes on storing where it should.
    ASSERT_TRUE(client.PutFile(file, "/www/index.html"));
    EXPECT_EQ(ReadFile(server.root() / "www/index.html"), "jpeg");
    // One logon and one connection show that no refusal made the client reconnect behind the
    // scenes.
    EXPECT_EQ(server.Logins(), 1);
    EXPECT_EQ(server.OpenConnections(), 1);
}

// The verbs of the data connection commands and the stores, in order.
std::vector<std::string> DataVerbs(const std::vector<std::string>& commands) {
    std::vector<std::string> verbs;
    // Keeps the verb of each data connection command and each store, dropping the arguments, which
    // hold addresses and paths that change between runs.
    for (const std::string& command : testing::CommandsOf(commands, {"PORT", "EPRT", "PASV", "EPSV", "STOR"}))
        verbs.push_back(command.substr(0, command.find(' ')));
    return verbs;
}

TEST_F(FtpClientTest, StoresInActiveModeUntilToldPassiveModeAndKeepsTheModeOverANewConnection) {
    const ReadableFile file = LocalFile("f.txt", "x");
    // A new client starts in active mode.
    EXPECT_EQ(client.Mode(), FtpMode::Active);
    ASSERT_TRUE(client.PutFile(file, "/active.txt")) << client.LastError();
    client.SetMode(FtpMode::Passive);
    ASSERT_TRUE(client.PutFile(file, "/passive.txt")) << client.LastError();
    // Logging on again must keep the passive mode that was set before.
    ASSERT_TRUE(Logon());
    EXPECT_EQ(client.Mode(), FtpMode::Passive);
    ASSERT_TRUE(client.PutFile(file, "/again.txt")) << client.LastError();
    // Active mode uses EPRT and passive mode EPSV, each sent right before its STOR.
    EXPECT_EQ(DataVerbs(server.Commands()), (std::vector<std::string>{"EPRT", "STOR", "EPSV", "STOR", "EPSV", "STOR"}));
    for (const char* name : {"active.txt", "passive.txt", "again.txt"}) EXPECT_EQ(ReadFile(server.root() / name), "x");
}

// A server that will not or cannot open the data connection in a mode: the store fails
// saying so, and in active mode the connection stays for a try in the other mode.
TEST_F(FtpClientTest, TellsAFailedDataConnectionFromOtherFailures) {
    using Active = FtpServer::ActiveAnswer;
    using Passive = FtpServer::PassiveAnswer;
    struct Case {
        const char* name;
        std::function<void(FtpServer&)> refuse;
        FtpMode mode;
        std::string reason;  // start of the reason
        bool staysConnected;
    };
    const Case cases[] = {
        {"active mode refused", [](FtpServer& s) { s.RefuseActiveMode(Active::Refuse); }, FtpMode::Active,
         "550 Permission denied.", true},
        {"no connection back", [](FtpServer& s) { s.RefuseActiveMode(Active::Unreachable); }, FtpMode::Active,
         "425 Can't open data connection.", true},
        {"passive mode refused", [](FtpServer& s) { s.RefusePassiveMode(Passive::Refuse); }, FtpMode::Passive,
         "550 Permission denied.", true},
        {"passive port unreachable", [](FtpServer& s) { s.RefusePassiveMode(Passive::Unreachable); },
         FtpMode::Passive, "connection refused", false},
    };
    const ReadableFile file = LocalFile("f.txt", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server and client for each case, so one refusal setting does not carry into the
        // next case.
        FtpServer refusing;
        c.refuse(refusing);
        FtpClient tried{kLoopbackTimeouts};
        tried.SetMode(c.mode);
        ASSERT_TRUE(tried.Connect(refusing.host(), refusing.port(), refusing.user(), refusing.password()));
        EXPECT_FALSE(tried.PutFile(file, "/f.txt"));
        EXPECT_TRUE(tried.LastFailureWasDataConnection());
        EXPECT_EQ(tried.LastReason().rfind(c.reason, 0), 0u) << tried.LastReason();
        EXPECT_EQ(tried.LastError(), "Cannot store /f.txt: " + tried.LastReason());
        // Only an unreachable passive port leaves the client unconnected; there the client
        // reconnects first, which the logon count of 2 confirms.
        ASSERT_EQ(tried.IsConnected(), c.staysConnected);
        if (!c.staysConnected) {
            ASSERT_TRUE(tried.Connect(refusing.host(), refusing.port(), refusing.user(), refusing.password()));
        }
        // Switching to the other mode must let the same store succeed, which is why a data
        // connection failure is told apart.
        tried.SetMode(c.mode == FtpMode::Active ? FtpMode::Passive : FtpMode::Active);
        ASSERT_TRUE(tried.PutFile(file, "/f.txt")) << tried.LastError();
        EXPECT_EQ(refusing.Logins(), c.staysConnected ? 1 : 2);
    }

    // A refusal of the store itself, or of the folder, is another matter.
    server.RefuseWritesUnder("locked");
    // A store or folder creation refused by the server is not a data connection failure, so
    // switching modes would not help.
    EXPECT_FALSE(client.PutFile(file, "/locked/f.txt"));
    EXPECT_FALSE(client.LastFailureWasDataConnection());
    EXPECT_FALSE(client.CreateDirectory("/locked/sub"));
    EXPECT_FALSE(client.LastFailureWasDataConnection());
}

TEST_F(FtpClientTest, ReportsAMissingLocalFileWithoutAskingTheServer) {
    // Opening a file that does not exist still gives a ReadableFile; the failure shows only when
    // it is sent.
    const ReadableFile missing = ReadableFile::OpenBelow(local.folder(), "gone.jpg");
    const std::size_t before = server.Commands().size();
    EXPECT_FALSE(client.PutFile(missing, "/gone.jpg"));
    EXPECT_EQ(client.LastError(),
              "Cannot store /gone.jpg: Cannot read " + local.folder() + "gone.jpg: it does not exist.");
    // No command may go out for a file that cannot be read.
    EXPECT_EQ(server.Commands().size(), before);
    EXPECT_TRUE(client.IsConnected());
}

TEST_F(FtpClientTest, RefusesPathsThatWouldSmuggleInCommandsOrNameNoFile) {
    fs::create_directory(server.root() / "victim");
    const ReadableFile file = LocalFile("f.txt", "x");
    // A CR LF inside a path would start a second command on the control connection; both calls
    // must be refused before the folder can be removed.
    EXPECT_FALSE(client.CreateDirectory("/a\r\nRMD /victim"));
    EXPECT_FALSE(client.PutFile(file, "/f.txt\r\nRMD /victim"));
    // A seven-byte path with a zero byte after "/f", which would cut the name short.
    EXPECT_FALSE(client.PutFile(file, std::string("/f\0.txt", 7)));
    EXPECT_FALSE(client.PutFile(file, "/sub/"));
    // A path ending in a slash or "..", or an empty one, names no file and is refused.
    EXPECT_FALSE(client.PutFile(file, "/sub/.."));
    EXPECT_FALSE(client.PutFile(file, ""));
    EXPECT_TRUE(fs::is_directory(server.root() / "victim"));
    // Only the victim folder is under the root: none of the refused calls made anything.
    EXPECT_EQ(std::distance(fs::directory_iterator(server.root()), fs::directory_iterator()), 1);
}

TEST_F(FtpClientTest, FailsToLogOnSayingWhyWithoutGivingAwayTheCredentials) {
    struct Case {
        const char* name;
        std::string host;
        int port;
        std::string user;
        std::string password;
        std::string reason;  // start of the reason
    };
    // A free port with nothing listening, so the connection is refused.
    const int unused = UnusedPort();
    const Case cases[] = {
        {"wrong password", server.host(), server.port(), server.user(), "wrong", "530 "},
        {"unknown user", server.host(), server.port(), "nobody", server.password(), "530 "},
        {"nothing listening", server.host(), unused, server.user(), server.password(), "connection refused"},
        {"unknown host", "pixtora-test.invalid", server.port(), server.user(), server.password(), "host not found"},
        {"port zero", server.host(), 0, server.user(), server.password(), "the port is out of range"},
        {"port too large", server.host(), 65536, server.user(), server.password(), "the port is out of range"},
        {"empty server name", "", server.port(), server.user(), server.password(), "not a server name"},
        {"name with a path", "127.0.0.1/x", server.port(), server.user(), server.password(), "not a server name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's client was logged on in SetUp, so a failed Connect also ends the earlier
        // connection.
        EXPECT_FALSE(client.Connect(c.host, c.port, c.user, c.password));
        EXPECT_FALSE(client.IsConnected());
        EXPECT_EQ(client.LastReason().rfind(c.reason, 0), 0u) << client.LastReason();
        EXPECT_EQ(client.LastError(),
                  "Cannot log on to " + c.host + " port " + std::to_string(c.port) + ": " + client.LastReason());
        ExpectNoCredentials();
        EXPECT_FALSE(client.CreateDirectory("/x"));
        // After a failed logon, no call may reach the server; the empty root shows nothing
        // arrived.
        EXPECT_FALSE(client.PutFile(LocalFile("f.txt", "x"), "f.txt"));
    }
    EXPECT_TRUE(fs::is_empty(server.root()));
}

TEST_F(FtpClientTest, ClosesTheEarlierConnectionWhenConnectingAgain) {
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Logon()) << client.LastError();
    // SetUp's logon plus four more make five.
    EXPECT_EQ(server.Logins(), 5);
    // The server learns of the dropped earlier connections only after a delay, so the count is
    // polled.
    EXPECT_TRUE(Eventually([&] { return server.OpenConnections() == 1; }));
    client.Close();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(Eventually([&] { return server.OpenConnections() == 0; }));
}

TEST_F(FtpClientTest, DropsABrokenConnectionAndWorksAgainAfterTheServerRestarts) {
    const ReadableFile file = LocalFile("f.txt", "x");
    ASSERT_TRUE(client.PutFile(file, "/before.txt"));
    // Stopping the server breaks the connection; the next store finds this and drops it.
    server.Stop();
    EXPECT_FALSE(client.PutFile(file, "/down.txt"));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(Logon());
    EXPECT_EQ(client.LastReason(), "connection refused");
    server.Start();
    // Nothing goes out on a new connection that nobody asked for.
    EXPECT_FALSE(client.PutFile(file, "/unasked.txt"));
    EXPECT_EQ(server.Logins(), 0);
    ASSERT_TRUE(Logon()) << client.LastError();
    ASSERT_TRUE(client.PutFile(file, "/after.txt")) << client.LastError();
    EXPECT_TRUE(fs::exists(server.root() / "after.txt"));
    EXPECT_FALSE(fs::exists(server.root() / "down.txt"));
    EXPECT_FALSE(fs::exists(server.root() / "unasked.txt"));
}

// A server that stops answering makes each call fail after its time-out instead of
// hanging it, and the connection counts as lost.
class FtpClientTimeoutTest : public FtpClientTest {
protected:
    // Replaces the base SetUp, so only the impatient client is logged on and `client` waits for an
    // explicit Logon.
    void SetUp() override {
        ASSERT_TRUE(impatient.Connect(server.host(), server.port(), server.user(),
                                      server.password()));
    }

    // Runs the call, which must fail, and returns how long it took.
    template <typename Call>
    std::chrono::duration<double> TimeFailing(Call call) {
        const auto start = std::chrono::steady_clock::now();
        // The call must fail; the time returned is checked against a bound.
        EXPECT_FALSE(call());
        return std::chrono::steady_clock::now() - start;
    }

    FtpClient impatient{kImpatient};
};

// An upper bound for one failing call, with room above the one-second time-outs.
constexpr std::chrono::seconds kBound{6};

TEST_F(FtpClientTimeoutTest, GivesUpOnAServerThatNeverAnswersAndSendsNothingMore) {
    const ReadableFile file = LocalFile("f.txt", "x");
    ASSERT_TRUE(impatient.CreateDirectory("/www"));
    server.Hang();
    // After Hang the server answers nothing, so the store must end by time-out within the bound.
    EXPECT_LT(TimeFailing([&] { return impatient.PutFile(file, "/www/f.txt"); }), kBound);
    EXPECT_EQ(impatient.LastReason(), "connection timed out");
    EXPECT_FALSE(impatient.IsConnected());

    // The connection is dead: later calls fail at once and send nothing.
    const std::size_t sent = server.Commands().size();
    // A connection lost to a time-out is dead: the next calls fail within 100 ms and send no
    // command.
    EXPECT_LT(TimeFailing([&] { return impatient.CreateDirectory("/www/2006"); }), std::chrono::milliseconds(100));
    EXPECT_LT(TimeFailing([&] { return impatient.PutFile(file, "/www/g.txt"); }), std::chrono::milliseconds(100));
    EXPECT_EQ(server.Commands().size(), sent);

    // Logging on again to the hung server also fails by time-out, with no credentials in the
    // error.
    EXPECT_LT(TimeFailing([&] {
                  return impatient.Connect(server.host(), server.port(), server.user(),
                                           server.password());
              }),
              kBound);
    EXPECT_EQ(impatient.LastReason(), "connection timed out");
    EXPECT_EQ(impatient.LastError().find(server.password()), std::string::npos);
}

// The server takes active mode but never connects back, as when a firewall drops its
// connection: the store fails in one time-out, as a failed data connection.
TEST_F(FtpClientTimeoutTest, GivesUpOnADataConnectionThatNeverComes) {
    // With the Silent answer the server accepts active mode but never connects back.
    server.RefuseActiveMode(FtpServer::ActiveAnswer::Silent);
    const ReadableFile file = LocalFile("f.txt", "x");
    EXPECT_LT(TimeFailing([&] { return impatient.PutFile(file, "/f.txt"); }), kBound);
    EXPECT_TRUE(impatient.LastFailureWasDataConnection());
    // The reason is the client's own, since the server sent no answer.
    EXPECT_EQ(impatient.LastReason(), "no data connection from the server in time");
    // The server may still answer the store late: the connection is not used again.
    EXPECT_FALSE(impatient.IsConnected());
    // The silent active mode applies to this server for every client, so the fixture's client
    // switches to passive before it logs on and stores.
    client.SetMode(FtpMode::Passive);
    ASSERT_TRUE(Logon());
    ASSERT_TRUE(client.PutFile(file, "/f.txt")) << client.LastError();
}

TEST_F(FtpClientTimeoutTest, GivesUpOnATransferThatStalls) {
    // Far larger than the socket buffers, so the transfer cannot end while the server
    // is paused.
    const fs::path big = local.path() / "big.bin";
    { std::ofstream(big, std::ios::binary).flush(); }
    // A 256 MiB file, made by resizing an empty one, so no data needs to be written locally.
    fs::resize_file(big, 256u << 20);
    const fs::path arriving = server.root() / "big.bin";

    // Starts as true, so a false afterwards can only come from PutFile.
    bool stored = true;
    const ReadableFile bigFile = ReadableFile::OpenBelow(local.folder(), "big.bin");
    std::thread upload([&] { stored = impatient.PutFile(bigFile, "/big.bin"); });
    // Waits until some bytes reach the server, so the pause hits a transfer already under way.
    const bool started = Eventually([&] {
        std::error_code missing;
        const auto size = fs::file_size(arriving, missing);
        return !missing && size > 0;
    });
    server.Pause();
    const auto paused = std::chrono::steady_clock::now();
    // The upload is joined before any ASSERT below, since leaving the test with the thread still
    // joinable would end the program.
    upload.join();
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - paused;
    // The server resumes before the asserts, so it is running again for the reconnect and for
    // teardown.
    server.Resume();
    ASSERT_TRUE(started);
    EXPECT_FALSE(stored);
    EXPECT_FALSE(impatient.IsConnected());
    // curl judges the speed over the last few seconds, so a stall shows a little later
    // than its time-out.
    EXPECT_LT(waited, std::chrono::seconds(15));
    // After the stalled transfer the client logs on again to the resumed server.
    EXPECT_TRUE(impatient.Connect(server.host(), server.port(), server.user(), server.password()));
}

}  // namespace
}  // namespace pixtora
