#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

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

}  // namespace
}  // namespace pixtora
