#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "tests/support/ScopedOrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace pixtora {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedOrdinaryUser;
using testing::TempDir;
using testing::WriteFile;

// The names in a folder and its subfolders, relative to it.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(entry.path().lexically_relative(folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct LinkCase {
    const char* name;
    // Where the link points, as written into it; "@" stands for the test folder.
    std::string target;
    // The file the save must reach, relative to the test folder.
    std::string reached;
    // Whether that file is new: the link led nowhere yet.
    bool created;
};

// A log or key file linked into a synced folder must stay a link, or the synced copy
// silently stops changing.
TEST(AtomicFile, WritesThroughSymbolicLinksAndKeepsThem) {
    const LinkCase cases[] = {
        {"absolute link", "@/synced/log.xml", "synced/log.xml", false},
        {"relative link", "synced/log.xml", "synced/log.xml", false},
        {"link to a link", "hop", "synced/log.xml", false},
        {"dangling link", "synced/new.xml", "synced/new.xml", true},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directory(dir.path() / "synced");
        WriteFile(dir.path() / "synced/log.xml", "old");
        fs::permissions(dir.path() / "synced/log.xml", fs::perms(0640));
        fs::create_symlink("synced/log.xml", dir.path() / "hop");
        std::string target = c.target;
        if (target.starts_with("@")) target = dir.path().string() + target.substr(1);
        const fs::path link = dir.path() / "link.xml";
        fs::create_symlink(target, link);
        std::vector<std::string> expectedNames = Names(dir.path());
        if (c.created) expectedNames.push_back(c.reached);
        std::sort(expectedNames.begin(), expectedNames.end());

        ASSERT_TRUE(WriteFileAtomically(link.string(), "new"));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), target);
        EXPECT_EQ(ReadFile(dir.path() / c.reached), "new");
        if (!c.created) {
            EXPECT_EQ(fs::status(dir.path() / c.reached).permissions(), fs::perms(0640));
        }
        EXPECT_EQ(Names(dir.path()), expectedNames) << "no temporary file is left";
    }
}

TEST(AtomicFile, ALinkThatLeadsInACircleIsNotReplaced) {
    TempDir dir;
    fs::create_symlink("b", dir.path() / "a");
    fs::create_symlink("a", dir.path() / "b");
    EXPECT_FALSE(WriteFileAtomically((dir.path() / "a").string(), "new"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "a"));
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a", "b"}));
}

// The folder lets the user replace the file, but the file itself says it may not be
// written: the save must respect that.
TEST(AtomicFile, AFileTheUserMayNotWriteIsNotReplaced) {
    TempDir dir;
    ScopedOrdinaryUser user(dir.path());
    if (!user.active()) GTEST_SKIP() << user.reason();
    const fs::path file = dir.path() / "database.xml";
    WriteFile(file, "old");
    fs::permissions(file, fs::perms(0444));

    EXPECT_FALSE(WriteFileAtomically(file.string(), "new"));
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0444));
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"database.xml"}));
}

// Pieces of every size, small ones gathered and large ones written at once, make the
// file in their order.
TEST(AtomicFile, WritesThePiecesInTheirOrder) {
    TempDir dir;
    const auto path = (dir.path() / "log.xml").string();
    WriteFile(path, "old");
    std::string expected;
    const bool written = WriteFileAtomically(path, [&expected](const ByteSink& sink) {
        for (std::size_t size : {std::size_t{1}, std::size_t{4000}, std::size_t{70000}, std::size_t{0},
                                 std::size_t{65535}, std::size_t{3}, std::size_t{200000}}) {
            const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
            expected += piece;
            if (!sink(piece)) return false;
        }
        return true;
    });
    ASSERT_TRUE(written);
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"log.xml"}));
}

// A file whose bytes could not all be made, or whose making failed, leaves the old file
// as it was and no partly written one beside it.
TEST(AtomicFile, KeepsTheOldFileWhenTheBytesCannotBeMade) {
    TempDir dir;
    const auto path = (dir.path() / "log.xml").string();
    WriteFile(path, "old");
    const std::string large(300000, 'x');
    EXPECT_FALSE(WriteFileAtomically(path, [&large](const ByteSink& sink) { return sink(large) && false; }));
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"log.xml"}));
    EXPECT_THROW(WriteFileAtomically(path,
                                     [&large](const ByteSink& sink) -> bool {
                                         sink(large);
                                         throw std::runtime_error("out of room");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"log.xml"}));
}

struct PlantedCase {
    const char* name;
    // The save: into a file that exists or into a new one.
    std::function<bool(const std::string& path)> save;
    bool existing;
};

// Whoever may write the folder could plant a file or a link under a fixed temporary
// name, to have the save truncate a file of the user's or put a link in the file's place.
TEST(AtomicFile, NeverWritesThroughAFileOrLinkPlantedBesideTheTarget) {
    const PlantedCase cases[] = {
        {"replacing a file", [](const std::string& path) { return WriteFileAtomically(path, "new"); }, true},
        {"replacing a file piece by piece",
         [](const std::string& path) {
             return WriteFileAtomically(path, [](const ByteSink& sink) { return sink("ne") && sink("w"); });
         },
         true},
        {"making a new file", [](const std::string& path) { return WriteNewFile(path, "new", 0600); }, false},
    };
    for (const PlantedCase& c : cases) {
        for (const bool link : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (link ? ", a link planted" : ", a file planted"));
            TempDir dir;
            const fs::path path = dir.path() / "log.xml";
            if (c.existing) WriteFile(path, "old");
            WriteFile(dir.path() / "victim", "the user's");
            for (const char* suffix : {".saving", ".new"}) {
                const fs::path planted = path.string() + suffix;
                if (link) {
                    fs::create_symlink("victim", planted);
                } else {
                    WriteFile(planted, "planted");
                }
            }
            const std::vector<std::string> before = Names(dir.path());

            ASSERT_TRUE(c.save(path.string()));
            EXPECT_FALSE(fs::is_symlink(path));
            EXPECT_EQ(ReadFile(path), "new");
            EXPECT_EQ(ReadFile(dir.path() / "victim"), "the user's");
            for (const char* suffix : {".saving", ".new"}) {
                const fs::path planted = path.string() + suffix;
                EXPECT_EQ(fs::is_symlink(planted), link);
                EXPECT_EQ(ReadFile(planted), link ? "the user's" : "planted");
            }
            std::vector<std::string> expected = before;
            if (!c.existing) expected.push_back("log.xml");
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(Names(dir.path()), expected) << "no temporary file is left";
        }
    }
}

// A photo's images are named after it: a save must reach every name the folder can
// hold, also one of 255 bytes, and leave no temporary file.
TEST(AtomicFile, SavesUnderEveryNameThatFits) {
    TempDir dir;
    // Names in any script, counted in bytes.
    for (const std::string& letter : {std::string("a"), std::string("\xC3\xA9"), std::string("\xE6\x97\xA5")}) {
        for (std::size_t length = 230; length <= 255; ++length) {
            SCOPED_TRACE(letter + " " + std::to_string(length));
            std::string name;
            while (name.size() + letter.size() < length) name += letter;
            name += std::string(length - 1 - name.size(), 'x');
            const fs::path replaced = dir.path() / ("r" + name);
            const fs::path made = dir.path() / ("m" + name);
            WriteFile(replaced, "old");
            EXPECT_TRUE(WriteFileAtomically(replaced.string(), "new"));
            EXPECT_TRUE(WriteFileAtomically(replaced.string(), [](const ByteSink& sink) { return sink("ne") && sink("w"); }));
            EXPECT_TRUE(WriteNewFile(made.string(), "made", 0600));
            EXPECT_EQ(ReadFile(replaced), "new");
            EXPECT_EQ(ReadFile(made), "made");
            EXPECT_EQ(Names(dir.path()).size(), 2u) << "no temporary file is left";
            fs::remove(replaced);
            fs::remove(made);
        }
    }
}

// Sets a file's modification time this long before now, without following a link.
void MakeOlder(const fs::path& path, std::chrono::seconds age) {
    const timespec when[2] = {{std::time(nullptr) - age.count(), 0}, {std::time(nullptr) - age.count(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A save that was killed leaves its temporary file beside the target. The next save of
// that file removes such leftovers of its own once they are an hour old, which no
// running save leaves its file untouched for; anything else stays.
TEST(AtomicFile, RemovesTemporaryFilesThatAKilledSaveLeftBesideItsTarget) {
    using namespace std::chrono_literals;
    const std::string longName(250, 'l');
    for (const std::string& target : {std::string("database.xml"), longName}) {
        SCOPED_TRACE(target.size());
        TempDir dir;
        const fs::path path = dir.path() / target;
        // The name a save of the target gives its temporary file, less its six random
        // characters.
        const std::string temporary = target.substr(0, 255 - 14) + ".saving-";
        WriteFile(path, "old");
        const struct {
            std::string name;
            std::chrono::seconds age;
            bool removed;
        } leftovers[] = {
            {temporary + "a1B2c3", 2h, true},
            {temporary + "ZZZZZZ", 30 * 24h, true},
            // One that may still be written by a save under way, in this process or another.
            {temporary + "x9Y8z7", 10min, false},
            // Names a save of this target never gives.
            {temporary + "a1B2c", 2h, false},
            {temporary + "a1B2c3d", 2h, false},
            {temporary + "a1.2c3", 2h, false},
            {"other.xml.saving-a1B2c3", 2h, false},
            {target + ".unreadable-1", 2h, false},
        };
        // Beside the long name, the names past 255 bytes cannot be.
        for (const auto& leftover : leftovers) {
            if (leftover.name.size() > 255) continue;
            WriteFile(dir.path() / leftover.name, "left");
            MakeOlder(dir.path() / leftover.name, leftover.age);
        }
        // A link or a folder under such a name is none of ours either.
        fs::create_symlink("victim", dir.path() / (temporary + "link00"));
        WriteFile(dir.path() / "victim", "the user's");
        fs::create_directory(dir.path() / (temporary + "fold00"));
        MakeOlder(dir.path() / (temporary + "link00"), 2h);
        MakeOlder(dir.path() / (temporary + "fold00"), 2h);

        ASSERT_TRUE(WriteFileAtomically(path.string(), "new"));
        EXPECT_EQ(ReadFile(path), "new");
        for (const auto& leftover : leftovers) {
            if (leftover.name.size() > 255) continue;
            EXPECT_EQ(fs::exists(dir.path() / leftover.name), !leftover.removed) << leftover.name;
        }
        EXPECT_TRUE(fs::is_symlink(dir.path() / (temporary + "link00")));
        EXPECT_TRUE(fs::is_directory(dir.path() / (temporary + "fold00")));
        EXPECT_EQ(ReadFile(dir.path() / "victim"), "the user's");
    }
}

// In a folder others may write, another user's file is never removed, whatever its name.
TEST(AtomicFile, NeverRemovesAnotherUsersFileLeftBesideTheTarget) {
    using namespace std::chrono_literals;
    TempDir dir;
    const fs::path leftover = dir.path() / "log.xml.saving-a1B2c3";
    WriteFile(leftover, "theirs");
    MakeOlder(leftover, 2h);
    if (const std::string reason = testing::GiveToAnotherUser(leftover); !reason.empty()) GTEST_SKIP() << reason;
    ASSERT_TRUE(WriteFileAtomically((dir.path() / "log.xml").string(), "new"));
    EXPECT_EQ(ReadFile(leftover), "theirs");
}

// Two copies of the program saving one file at once, for about a second while this
// process reads it: every save succeeds and every read sees one save whole.
TEST(AtomicFile, TwoProcessesSavingOneFileNeverTearIt) {
    TempDir dir;
    const std::string path = (dir.path() / "log.xml").string();
    const std::string contents[] = {std::string(150000, 'a'), std::string(100000, 'b')};
    ASSERT_TRUE(WriteFileAtomically(path, contents[0], 0600));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);

    std::vector<pid_t> savers;
    for (const std::string& content : contents) {
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            bool saved = true;
            while (std::chrono::steady_clock::now() < end) saved = WriteFileAtomically(path, content, 0600) && saved;
            ::_exit(saved ? 0 : 1);
        }
        savers.push_back(saver);
    }
    int reads = 0;
    int torn = 0;
    while (std::chrono::steady_clock::now() < end) {
        const std::string read = ReadFile(path);
        ++reads;
        if (read != contents[0] && read != contents[1]) ++torn;
    }
    for (const pid_t saver : savers) {
        int status = 0;
        ASSERT_EQ(::waitpid(saver, &status, 0), saver);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"log.xml"})) << "no temporary file is left";
}

}  // namespace
}  // namespace pixtora
