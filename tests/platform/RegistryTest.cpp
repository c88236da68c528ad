/*
 * Tests RegistryKey, which keeps a user's key as an XML file of value elements, each with a name
 * and a type, in a key folder below the user config folder. The fixture's folders_ give the config
 * folder, key folder and key file paths that the tests inspect. Open gets a handle on kProgramKey.
 * Store writes one value through its own handle and flushes it, so a later handle or a read of the
 * raw file sees the value. The tests cover where key folders lie, folder and file modes, round
 * trips of each value type, query limits, concurrent handles and threads, failed flushes,
 * unreadable files and links.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/DataProtection.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/ScopedOrdinaryUser.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempUserFolders.h"

namespace pixtora {
namespace {

using testing::GiveToAnotherUser;
using testing::ModeOf;
using testing::ReadFile;
using testing::ScopedFileSizeLimit;
using testing::TempUserFolders;
using testing::WriteFile;

// A query limit large enough that no stored string is refused for its length.
constexpr std::size_t kLarge = 1000000;

class Registry : public ::testing::Test {
protected:
    // Defaults to CreateWhenMissing so most tests get a key before any file exists. Existing is
    // passed where a missing key must stay missing.
    static RegistryKey Open(KeyOpening opening = KeyOpening::CreateWhenMissing) {
        return RegistryKey::OpenCurrentUser(kProgramKey, opening);
    }
    // Writes one value through a handle of its own.
    static void Store(std::string_view name, const RegistryValue& value) {
        RegistryKey key = Open();
        ASSERT_TRUE(key.SetValue(name, value));
        // Without the flush, a test reading keyText() or opening another handle would not see the
        // value.
        ASSERT_TRUE(key.Flush());
    }
    // Reads the raw key file, so tests can compare its exact text.
    std::string keyText() const { return ReadFile(folders_.keyFile()); }

    TempUserFolders folders_;
};

// ASSERT here returns only from this helper when the value is missing, so the calling test goes on
// to its next check.
void ExpectSameValue(const std::optional<RegistryValue>& actual, const RegistryValue& expected) {
    ASSERT_TRUE(actual.has_value());
    EXPECT_EQ(actual->type, expected.type);
    EXPECT_EQ(actual->data, expected.data);
    EXPECT_EQ(actual->dword, expected.dword);
}

TEST_F(Registry, KeyFoldersLieInTheUserConfigFolder) {
    const std::string config = folders_.config().string();
    // The leading "Software" part is dropped and each further backslash part becomes a folder.
    // With the config folder as the base, "Software\\A" gives config + "/A/".
    EXPECT_EQ(CurrentUserKeyFolder(kProgramKey), config + "/Brambleway/Pixtora/");
    EXPECT_EQ(CurrentUserKeyFolder("Software\\A"), config + "/A/");
    // A key with nothing below Software, another root, an empty, "." or ".." part, a slash inside
    // a part, or a trailing backslash gives no folder.
    for (const char* refused : {"Software", "Software\\", "System\\A", "Software\\A\\\\B", "Software\\..\\A",
                                "Software\\.", "Software\\a/b", "Software\\A\\"}) {
        EXPECT_EQ(CurrentUserKeyFolder(refused), std::nullopt) << refused;
    }
}

TEST_F(Registry, AMissingKeyOpensOnlyWhenItMayBeCreatedAndIsThenEmptyAndPrivate) {
    // With Existing, a missing key gives a closed handle whose writes and flush fail, and not even
    // the config folder is made.
    RegistryKey existing = Open(KeyOpening::Existing);
    EXPECT_FALSE(existing.isOpen());
    EXPECT_FALSE(existing.SetValue("A", RegistryValue::Dword(1)));
    EXPECT_FALSE(existing.Flush());
    EXPECT_FALSE(std::filesystem::exists(folders_.config()));

    RegistryKey created = Open();
    ASSERT_TRUE(created.isOpen());
    EXPECT_EQ(created.QueryValue("A", kLarge), std::nullopt);
    // Opening with creation writes an empty "<key/>" file at once with mode 0600. Each folder it
    // made from config down is 0700.
    EXPECT_EQ(keyText(), "<key/>");
    EXPECT_EQ(ModeOf(folders_.keyFile()), 0600u);
    for (const auto& folder : {folders_.config(), folders_.config() / "Brambleway", folders_.keyFolder()}) {
        EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    }
    EXPECT_TRUE(Open(KeyOpening::Existing).isOpen());
}

// A key folder left open to others lets them plant or swap the files in it.
TEST_F(Registry, AnExistingKeyFolderIsMadePrivateAndTheFoldersAboveItAreLeftAsTheyAre) {
    Store("V", RegistryValue::Dword(1));
    // Each mode is tried with both openings. Each opening tightens only the key folder back to
    // 0700 and leaves config and Brambleway at the mode just set.
    for (const unsigned mode : {0755u, 0777u, 0750u, 0711u}) {
        for (const KeyOpening opening : {KeyOpening::Existing, KeyOpening::CreateWhenMissing}) {
            SCOPED_TRACE(mode);
            for (const auto& folder : {folders_.config(), folders_.config() / "Brambleway", folders_.keyFolder()}) {
                std::filesystem::permissions(folder, std::filesystem::perms(mode));
            }
            EXPECT_TRUE(Open(opening).isOpen());
            EXPECT_EQ(ModeOf(folders_.keyFolder()), 0700u);
            EXPECT_EQ(ModeOf(folders_.config()), mode);
            EXPECT_EQ(ModeOf(folders_.config() / "Brambleway"), mode);
        }
    }
}

// Another user's folder may hold values planted for us, and what we write into it
// (the protected password, its secret) would be theirs to read.
TEST_F(Registry, AKeyFolderOfAnotherUserIsNeitherReadNorWritten) {
    std::filesystem::create_directories(folders_.keyFolder());
    std::filesystem::permissions(folders_.keyFolder(), std::filesystem::perms(0777));
    WriteFile(folders_.keyFile(), R"(<key><value name="DataBaseDirPath" type="string">/planted/</value></key>)");
    // GiveToAnotherUser returns an empty string when it could hand the folder over, else the
    // reason the test is skipped.
    if (const std::string reason = GiveToAnotherUser(folders_.keyFolder()); !reason.empty()) GTEST_SKIP() << reason;
    const std::string planted = keyText();

    // Neither opening accepts the folder: the handle stays closed, the planted value is not read,
    // and writes fail.
    for (const KeyOpening opening : {KeyOpening::Existing, KeyOpening::CreateWhenMissing}) {
        RegistryKey key = Open(opening);
        EXPECT_FALSE(key.isOpen());
        EXPECT_EQ(key.QueryValue("DataBaseDirPath", kLarge), std::nullopt);
        EXPECT_FALSE(key.SetValue("ImageWidth", RegistryValue::Dword(1)));
    }
    // ProtectData gives no result here either, so no secret ends up in that folder.
    EXPECT_FALSE(ProtectData("the password").has_value());
    EXPECT_EQ(keyText(), planted);
    // One entry means only the planted key file is there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folders_.keyFolder()), {}), 1)
        << "nothing is written into it";
    EXPECT_EQ(ModeOf(folders_.keyFolder()), 0777u) << "its rights are its owner's to change";
}

TEST_F(Registry, ValuesKeepTypeAndContentAcrossHandles) {
    // An expandable string carries text like a plain string but must read back with its own type.
    RegistryValue expandable = RegistryValue::String("%HOME%/photos/");
    expandable.type = RegistryType::ExpandableString;
    std::string allBytes;
    // Holds each byte value 0 to 255 once, so the binary round trip covers every byte.
    for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
    const struct {
        const char* name;
        RegistryValue value;
    } cases[] = {
        {"Empty", RegistryValue::String("")},
        {"Blank", RegistryValue::String(" ")},
        {"Padded", RegistryValue::String("  padded\t ")},
        {"Lines", RegistryValue::String("one\r\ntwo\rthree\n")},
        {"Markup", RegistryValue::String("<a href=\"x\">&amp;</a> ]]> '")},
        {"Unicode", RegistryValue::String("caf\xC3\xA9 \xF0\x9F\x93\xB7")},
        // Characters XML cannot carry must survive as well.
        {"Control", RegistryValue::String("bell\x07 escape\x1B")},
        {"Null", RegistryValue::String(std::string("a\0b", 3))},
        {"NotUtf8", RegistryValue::String("\xFF\xFE latin-1 \xE9")},
        {"Expandable", expandable},
        {"Zero", RegistryValue::Dword(0)},
        {"Largest", RegistryValue::Dword(4294967295u)},
        {"NoBytes", RegistryValue::Binary("")},
        {"AllBytes", RegistryValue::Binary(allBytes)},
    };
    {
        RegistryKey key = Open();
        for (const auto& c : cases) ASSERT_TRUE(key.SetValue(c.name, c.value));
        ASSERT_TRUE(key.Flush());
    }
    XmlDocument file;
    // Loading the file as XML shows that control characters, a null byte and non-UTF-8 bytes were
    // encoded so that the file stays well-formed.
    ASSERT_TRUE(file.load(folders_.keyFile().string())) << "the key file is well-formed XML";
    // A new handle opened with Existing must read the values from the file, not from the writing
    // handle.
    const RegistryKey key = Open(KeyOpening::Existing);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameValue(key.QueryValue(c.name, kLarge), c.value);
    }
}

TEST_F(Registry, StringsMustFitTheLimitWithTheirTerminatingNull) {
    const struct {
        const char* name;
        RegistryValue value;
        std::size_t limit;
        bool read;
    } cases[] = {
        {"fits with its null", RegistryValue::String("abc"), 4, true},
        {"no room for the null", RegistryValue::String("abc"), 3, false},
        {"code points, not bytes", RegistryValue::String("\xC3\xA9\xC3\xA9\xC3\xA9"), 4, true},
        {"a supplementary character is one", RegistryValue::String("\xF0\x9F\x93\xB7"), 2, true},
        {"the empty string needs one", RegistryValue::String(""), 1, true},
        {"binary data is read whole", RegistryValue::Binary(std::string(100, 'b')), 1, true},
        {"a DWORD is read whole", RegistryValue::Dword(7), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store("V", c.value);
        // The limit counts code points plus one for the terminating null. "abc" needs 4, so 3
        // refuses it. Three two-byte characters need 4 though they take 6 bytes. The four-byte
        // character counts once, so 2 fits. The empty string needs 1. Binary and DWORD values
        // ignore the limit.
        EXPECT_EQ(Open().QueryValue("V", c.limit).has_value(), c.read);
    }
}

TEST_F(Registry, AWriteReplacesTheValueWhateverItsType) {
    Store("V", RegistryValue::String("clear"));
    Store("V", RegistryValue::Binary("sealed"));
    ExpectSameValue(Open().QueryValue("V", kLarge), RegistryValue::Binary("sealed"));
    // The binary data is written in base64 as the only value element, with no whitespace, and the
    // earlier string value is gone.
    EXPECT_EQ(keyText(), "<key><value name=\"V\" type=\"binary\">c2VhbGVk</value></key>");
}

TEST_F(Registry, WritesOfHandlesOpenTogetherAreAllKept) {
    RegistryKey first = Open();
    RegistryKey second = Open();
    ASSERT_TRUE(first.SetValue("First", RegistryValue::Dword(1)));
    ASSERT_TRUE(second.SetValue("Second", RegistryValue::Dword(2)));
    ASSERT_TRUE(first.Flush());
    // The second flush keeps First, so a flush adds its own handle's changes to what is on disk
    // rather than writing over it.
    ASSERT_TRUE(second.Flush());
    // Close writes what was not flushed, as a registry keeps every write.
    ASSERT_TRUE(first.SetValue("Closed", RegistryValue::Dword(3)));
    first.Close();

    const RegistryKey key = Open();
    // A DWORD ignores the limit, so 0 is enough.
    ExpectSameValue(key.QueryValue("First", 0), RegistryValue::Dword(1));
    ExpectSameValue(key.QueryValue("Second", 0), RegistryValue::Dword(2));
    ExpectSameValue(key.QueryValue("Closed", 0), RegistryValue::Dword(3));
}

TEST_F(Registry, FlushesFromTwoThreadsNeverLeaveATornFile) {
    // Creates the key file first, so the writers' Existing opens succeed and the reader has a file
    // to load.
    Open();
    std::atomic<bool> done{false};
    auto writer = [&](const char* name) {
        for (std::uint32_t i = 1; i <= 40; ++i) {
            RegistryKey key = Open(KeyOpening::Existing);
            key.SetValue(name, RegistryValue::Dword(i));
            // A long shared string makes each flush write a larger file, giving the reader more
            // chances to meet a partly written one.
            key.SetValue("Shared", RegistryValue::String(std::string(2000, name[0])));
            EXPECT_TRUE(key.Flush());
        }
    };
    std::thread a(writer, "A");
    std::thread b(writer, "B");
    std::thread reader([&] {
        // Loads until both writers are done. Each load must succeed, so the file is never seen
        // half written.
        while (!done) {
            XmlDocument file;
            EXPECT_TRUE(file.load(folders_.keyFile().string()));
        }
    });
    a.join();
    b.join();
    done = true;
    reader.join();
    const RegistryKey key = Open();
    // Each writer's last value, 40, survives the other thread's flushes.
    ExpectSameValue(key.QueryValue("A", 0), RegistryValue::Dword(40));
    ExpectSameValue(key.QueryValue("B", 0), RegistryValue::Dword(40));
}

TEST_F(Registry, AFailedFlushLeavesTheOldFileWhole) {
    Store("V", RegistryValue::Dword(1));
    const std::string before = keyText();
    RegistryKey key = Open();
    ASSERT_TRUE(key.SetValue("V", RegistryValue::Dword(2)));
    {
        // As on a full disk.
        const ScopedFileSizeLimit full(8);
        EXPECT_FALSE(key.Flush());
    }
    EXPECT_EQ(keyText(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folders_.keyFolder()), {}), 1)
        << "no temporary file is left";

    // The value stays pending in the handle after the failed flush, so the next Flush writes it.
    EXPECT_TRUE(key.Flush()) << "the write is still pending";
    ExpectSameValue(Open().QueryValue("V", 0), RegistryValue::Dword(2));
}

TEST_F(Registry, AnUnreadableKeyFileIsKeptUnderANewNameBeforeItIsReplaced) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"malformed", "<key><value name=\"ImageWidth\" type=\"dword\">800</value>"},
        {"wrong root", "<settings><value name=\"ImageWidth\" type=\"dword\">800</value></settings>"},
        {"not XML", std::string("\x00\x01\xFF garbage", 11)},
        {"empty", ""},
    };
    // Counts the copies. They are numbered from 1 and stay in the folder across cases, so case N's
    // copy ends in N.
    int kept = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(folders_.keyFolder());
        WriteFile(folders_.keyFile(), c.text);
        {
            RegistryKey key = Open();
            ASSERT_TRUE(key.isOpen());
            // An unreadable file opens as an empty key rather than a closed handle.
            EXPECT_EQ(key.QueryValue("ImageWidth", 0), std::nullopt);
        }
        EXPECT_EQ(keyText(), c.text) << "opening and closing without writes changes nothing";

        // The first write keeps the unreadable text as a numbered copy with mode 0600 before
        // writing a new key file.
        Store("ImageWidth", RegistryValue::Dword(640));
        ++kept;
        const auto copy = folders_.keyFolder() / ("registry.xml.unreadable-" + std::to_string(kept));
        EXPECT_EQ(ReadFile(copy), c.text);
        EXPECT_EQ(ModeOf(copy), 0600u);
        ExpectSameValue(Open().QueryValue("ImageWidth", 0), RegistryValue::Dword(640));
    }
    EXPECT_EQ(ReadFile(folders_.keyFolder() / "registry.xml.unreadable-1"), cases[0].text)
        << "earlier copies are never overwritten";
}

// A key file linked into a synced folder must stay linked, or the synced copy silently
// stops changing.
TEST_F(Registry, ALinkedKeyFileIsWrittenThroughItsLink) {
    testing::TempDir synced;
    const std::filesystem::path target = synced.path() / "pixtora-registry.xml";
    WriteFile(target, "<key/>");
    std::filesystem::create_directories(folders_.keyFolder());
    // The key file is a link to a file in another folder. After a write it is still a link, and
    // the target holds the value.
    std::filesystem::create_symlink(target, folders_.keyFile());
    Store("ImageWidth", RegistryValue::Dword(640));
    EXPECT_TRUE(std::filesystem::is_symlink(folders_.keyFile()));
    EXPECT_NE(ReadFile(target).find("ImageWidth"), std::string::npos);
    ExpectSameValue(Open().QueryValue("ImageWidth", 0), RegistryValue::Dword(640));
}

TEST_F(Registry, UnreadableValuesAreMissingAndSurviveRewrites) {
    std::filesystem::create_directories(folders_.keyFolder());
    // Indented by hand, with values no type can read.
    WriteFile(folders_.keyFile(),
              "<key>\n"
              "  <value name=\"Number\" type=\"dword\">12x</value>\n"
              "  <value name=\"Big\" type=\"dword\">4294967296</value>\n"
              "  <value name=\"Colour\" type=\"colour\">red</value>\n"
              "  <value name=\"Blob\" type=\"binary\">*not base64*</value>\n"
              "  <value name=\"Trimmed\" type=\"dword\"> 42 </value>\n"
              "  <value name=\"Text\" type=\"string\">  kept as it is </value>\n"
              "</key>\n");
    {
        const RegistryKey key = Open();
        for (const char* name : {"Number", "Big", "Colour", "Blob"}) {
            // These hold non-digits, a number above the 32-bit range, an unknown type and invalid
            // base64, so none can be read.
            EXPECT_EQ(key.QueryValue(name, kLarge), std::nullopt) << name;
        }
        ExpectSameValue(key.QueryValue("Trimmed", 0), RegistryValue::Dword(42));
        // DWORD text is trimmed before parsing, but string text keeps its spaces.
        ExpectSameValue(key.QueryValue("Text", kLarge), RegistryValue::String("  kept as it is "));
    }
    Store("New", RegistryValue::Dword(1));
    for (const char* kept : {"12x", "4294967296", "red", "*not base64*"}) {
        // Rewriting the file for a new value keeps the unreadable values' text as it was.
        EXPECT_NE(keyText().find(kept), std::string::npos) << kept;
    }
}

}  // namespace
}  // namespace pixtora
