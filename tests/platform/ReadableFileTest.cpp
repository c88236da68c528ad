#include "platform/ReadableFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/ScopedOrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace pixtora {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

// What a file read through an open ReadableFile holds.
std::string Content(const ReadableFile& file) {
    std::string bytes(file.size(), '\0');
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file.stream());
    bytes.resize(read);
    return bytes;
}

// A folder "top" holding files, folders, links of every kind and a FIFO, beside a
// folder "outside" with a secret.
class ReadableFileTest : public ::testing::Test {
protected:
    ReadableFileTest() {
        fs::create_directories(dir.path() / "outside/folder");
        WriteFile(dir.path() / "outside/secret.txt", "secret");
        fs::create_directories(top / "sub");
        fs::create_directories(top / "folder.css");
        WriteFile(top / "plain.css", "plain");
        WriteFile(top / "sub/inner.css", "inner");
        fs::create_symlink("sub/inner.css", top / "to_inner.css");
        fs::create_symlink("../plain.css", top / "sub/up.css");
        fs::create_symlink("sub", top / "subdir");
        fs::create_symlink("../outside/secret.txt", top / "out.css");
        fs::create_symlink("../outside", top / "out_dir");
        fs::create_symlink(dir.path() / "outside/secret.txt", top / "absolute_out.css");
        fs::create_symlink(top / "plain.css", top / "absolute_in.css");
        fs::create_symlink("/proc/self/environ", top / "environ.css");
        fs::create_symlink("/dev/zero", top / "zero.css");
        fs::create_symlink("loop.css", top / "loop.css");
        fs::create_symlink("fifo.css", top / "to_fifo.css");
        EXPECT_EQ(::mkfifo((top / "fifo.css").c_str(), 0600), 0);
    }

    TempDir dir;
    const fs::path top = dir.path() / "top";
};

TEST_F(ReadableFileTest, OpensRegularFilesInsideTheFolderAndRefusesTheRestWithoutBlocking) {
    struct Case {
        const char* name;
        // The content when it opens, else empty.
        std::string content;
        std::string refusal;
    };
    const std::string out = "leads out of its folder";
    const std::string special = "is not a regular file";
    const Case cases[] = {
        {"plain.css", "plain", ""},
        {"sub/inner.css", "inner", ""},
        {"/plain.css", "plain", ""},
        {"sub//./inner.css", "inner", ""},
        {"sub/../plain.css", "plain", ""},
        // Links that stay inside the folder are followed, ".." from where the link lies.
        {"to_inner.css", "inner", ""},
        {"sub/up.css", "plain", ""},
        {"subdir/inner.css", "inner", ""},
        {"subdir/../plain.css", "plain", ""},
        {"../outside/secret.txt", "", out},
        {"sub/../../outside/secret.txt", "", out},
        {"out.css", "", out},
        {"out_dir/secret.txt", "", out},
        {"absolute_out.css", "", out},
        // An absolute link is refused even when it points inside: a theme or a log
        // moved elsewhere would point somewhere else.
        {"absolute_in.css", "", out},
        {"environ.css", "", out},
        {"zero.css", "", out},
        {"fifo.css", "", special},
        {"to_fifo.css", "", special},
        {"folder.css", "", special},
        {"sub", "", special},
        {"", "", special},
        {"missing.css", "", "does not exist"},
        {"plain.css/x", "", "does not exist"},
        {"loop.css", "", "is not readable (Too many levels of symbolic links)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadableFile file = ReadableFile::OpenBelow(top.string() + "/", c.name);
        EXPECT_EQ(file.path(), top.string() + "/" + c.name);
        EXPECT_EQ(file.refusal(), c.refusal);
        EXPECT_EQ(file.missing(), c.refusal == "does not exist");
        EXPECT_EQ(static_cast<bool>(file), c.refusal.empty());
        if (file) {
            EXPECT_EQ(Content(file), c.content);
        }
    }
}

// The program's own files (its log, its settings) lie where the user put them: links
// are followed wherever they lead, as they may lead into a synced folder. Only a regular
// file is read, and a pipe or device never holds the program.
TEST_F(ReadableFileTest, OpensItsOwnFilesThroughLinksAndRefusesWhatIsNoRegularFileWithoutBlocking) {
    struct Case {
        const char* name;
        std::string content;
        std::string refusal;
    };
    const std::string special = "is not a regular file";
    const Case cases[] = {
        {"plain.css", "plain", ""},
        {"sub/../plain.css", "plain", ""},
        {"to_inner.css", "inner", ""},
        {"out.css", "secret", ""},
        {"absolute_out.css", "secret", ""},
        {"fifo.css", "", special},
        {"to_fifo.css", "", special},
        {"zero.css", "", special},
        {"folder.css", "", special},
        {"missing.css", "", "does not exist"},
        {"plain.css/x", "", "does not exist"},
        {"loop.css", "", "is not readable (Too many levels of symbolic links)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = top.string() + "/" + c.name;
        const ReadableFile file = ReadableFile::Open(path);
        EXPECT_EQ(file.path(), path);
        EXPECT_EQ(file.refusal(), c.refusal);
        EXPECT_EQ(file.missing(), c.refusal == "does not exist");
        EXPECT_EQ(static_cast<bool>(file), c.refusal.empty());
        if (file) {
            EXPECT_EQ(Content(file), c.content);
            EXPECT_EQ(file.size(), c.content.size());
        }
    }
}

TEST_F(ReadableFileTest, AnEmptyFolderIsTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    fs::current_path(top);
    const ReadableFile inside = ReadableFile::OpenBelow("", "sub/inner.css");
    const ReadableFile outside = ReadableFile::OpenBelow("", "out.css");
    fs::current_path(before);
    ASSERT_TRUE(inside);
    EXPECT_EQ(Content(inside), "inner");
    EXPECT_EQ(outside.refusal(), "leads out of its folder");
}

TEST_F(ReadableFileTest, AFileTheUserMayNotReadSaysWhy) {
    ::chmod((top / "plain.css").c_str(), 0);
    testing::ScopedOrdinaryUser user(dir.path());
    if (!user.active()) GTEST_SKIP() << user.reason();
    const ReadableFile file = ReadableFile::OpenBelow(top.string() + "/", "plain.css");
    EXPECT_FALSE(file);
    EXPECT_EQ(file.refusal(), "is not readable (Permission denied)");
}

}  // namespace
}  // namespace pixtora
