/*
 * Checks that ProtectData seals bytes with a 32-byte secret held in protection.key in the key
 * folder, that UnprotectData opens only what that same secret sealed, and that RenewUnusableSecret
 * moves a bad secret aside under a numbered name and makes a new one. Both fixtures own a
 * TempUserFolders, whose key folder is where the secret is looked for. Only ProtectData makes the
 * secret; UnprotectData does not, and RenewUnusableSecret leaves a missing one missing. A secret
 * file that is a link, can be read by everyone, can be written by the group, or belongs to another
 * user is refused for both sealing and opening until it is renewed.
 */
#include "platform/DataProtection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/ScopedOrdinaryUser.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempUserFolders.h"

namespace pixtora {
namespace {

namespace fs = std::filesystem;
using testing::GiveToAnotherUser;
using testing::ModeOf;
using testing::ReadFile;
using testing::TempUserFolders;
using testing::WriteFile;

class DataProtection : public ::testing::Test {
protected:
    // The secret file the tests read and overwrite directly, to check or break what ProtectData
    // and UnprotectData rely on.
    std::filesystem::path secretFile() const { return folders_.keyFolder() / "protection.key"; }

    TempUserFolders folders_;
};

// Every byte value, so that nothing depends on the data being text.
std::string AllBytes() {
    // Builds the 256 values 0 to 255 in order, so the string holds a zero byte and every byte that
    // is not valid text.
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

TEST_F(DataProtection, UnprotectGivesBackWhatWasProtected) {
    // Empty data, short text, multibyte UTF-8, every byte value and a long run, so the round trip
    // is checked at every size from zero up.
    const std::string cases[] = {"", "secret", "p\xC3\xA4ss \xF0\x9F\x98\x80", AllBytes(), std::string(10000, 'x')};
    for (const std::string& data : cases) {
        SCOPED_TRACE(data.size());
        const auto blob = ProtectData(data);
        ASSERT_TRUE(blob.has_value());
        // Sealing adds a fixed 40 bytes, the nonce and tag, whatever the length: "secret" of 6
        // bytes gives a blob of 46.
        EXPECT_EQ(blob->size(), data.size() + 40);
        if (data.size() >= 4) {
            // Only data of four bytes or more is searched for, so that a shorter piece cannot turn
            // up in the random bytes by chance.
            EXPECT_EQ(blob->find(data.substr(0, 4)), std::string::npos) << "data in clear";
        }
        // Two sealings of the same data must differ, so a blob never shows that two passwords are
        // equal.
        EXPECT_NE(ProtectData(data), blob) << "each blob has its own nonce";
        const auto back = UnprotectData(*blob);
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(*back == data);
    }
}

TEST_F(DataProtection, SecretIsMadeOnceInAPrivateFileBesideTheKeyFile) {
    ASSERT_TRUE(ProtectData("x").has_value());
    const std::string secret = ReadFile(secretFile());
    EXPECT_EQ(secret.size(), 32u);
    EXPECT_EQ(ModeOf(secretFile()), 0600u);
    EXPECT_EQ(ModeOf(folders_.keyFolder()), 0700u);
    ASSERT_TRUE(ProtectData("y").has_value());
    EXPECT_EQ(ReadFile(secretFile()), secret);
}

TEST_F(DataProtection, BlobsThatCannotBeUnprotected) {
    const auto blob = ProtectData("the password");
    ASSERT_TRUE(blob.has_value());
    std::string altered = *blob;
    // Flipping the lowest bit of a middle byte changes the sealed part; flipping the top bit of
    // byte 0 changes the nonce, which starts the blob.
    altered[altered.size() / 2] ^= 0x01;
    std::string alteredNonce = *blob;
    alteredNonce[0] ^= 0x80;
    const struct {
        const char* name;
        std::string blob;
    } cases[] = {
        {"truncated by one byte", blob->substr(0, blob->size() - 1)},
        {"only nonce and tag", blob->substr(0, 40)},
        {"shorter than nonce and tag", blob->substr(0, 39)},
        {"empty", ""},
        {"altered sealed data", altered},
        {"altered nonce", alteredNonce},
        {"foreign bytes", std::string(64, '\x5a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every damaged, shortened or foreign blob must give no value, never wrong bytes.
        EXPECT_FALSE(UnprotectData(c.blob).has_value());
    }

    // Another user, or the same files on another machine, has another secret.
    WriteFile(secretFile(), std::string(32, '\x01'));
    EXPECT_FALSE(UnprotectData(*blob).has_value());
}

TEST_F(DataProtection, NoSecretNoData) {
    // With no secret file, opening fails at once, and the check that follows shows no file was
    // made to try with.
    EXPECT_FALSE(UnprotectData(std::string(60, 'a')).has_value());
    EXPECT_FALSE(std::filesystem::exists(secretFile())) << "unprotecting makes no secret";

    // A damaged secret is left for the user to look at, never silently replaced.
    std::filesystem::create_directories(folders_.keyFolder());
    // A 31-byte secret is one byte short: ProtectData refuses it and the file keeps its bytes, so
    // only RenewUnusableSecret may replace it.
    WriteFile(secretFile(), std::string(31, 'k'));
    EXPECT_FALSE(ProtectData("x").has_value());
    EXPECT_EQ(ReadFile(secretFile()), std::string(31, 'k'));
}

TEST_F(DataProtection, AnUnusableSecretIsKeptAsideAndANewOneMade) {
    const struct {
        const char* name;
        std::string secret;
    } cases[] = {
        {"empty", ""},
        {"truncated", std::string(31, 'k')},
        {"too long", std::string(33, 'k')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folders, so a secret renewed in one case cannot be seen by the
        // next.
        TempUserFolders folders;
        const std::filesystem::path secret = folders.keyFolder() / "protection.key";
        std::filesystem::create_directories(folders.keyFolder());
        // An earlier kept copy already holds number 1, so the renewal must take the next free
        // number, 2, and leave copy 1 alone.
        WriteFile(folders.keyFolder() / "protection.key.unusable-1", "kept before");
        WriteFile(secret, c.secret);

        const auto kept = RenewUnusableSecret();
        ASSERT_TRUE(kept.has_value());
        // The returned path names the kept copy, which holds the old bytes unchanged, even when
        // they were empty.
        EXPECT_EQ(*kept, (folders.keyFolder() / "protection.key.unusable-2").string());
        EXPECT_EQ(ReadFile(*kept), c.secret);
        EXPECT_EQ(ReadFile(folders.keyFolder() / "protection.key.unusable-1"), "kept before");
        EXPECT_EQ(ReadFile(secret).size(), 32u);
        EXPECT_EQ(ModeOf(secret), 0600u);
        const auto blob = ProtectData("x");
        ASSERT_TRUE(blob.has_value());
        // The new secret must be usable at once for a full round trip.
        EXPECT_EQ(UnprotectData(*blob), "x");
    }
}

TEST_F(DataProtection, AUsableOrMissingSecretIsNotRenewed) {
    // With no secret yet, there is nothing to renew: no value, and no file is made.
    EXPECT_FALSE(RenewUnusableSecret().has_value());
    EXPECT_FALSE(std::filesystem::exists(secretFile())) << "no secret is made before it is needed";
    ASSERT_TRUE(ProtectData("x").has_value());
    const std::string secret = ReadFile(secretFile());
    // A good secret is never renewed, and its bytes stay the same.
    EXPECT_FALSE(RenewUnusableSecret().has_value());
    EXPECT_EQ(ReadFile(secretFile()), secret);
}

// A secret file that others could have planted, read or changed.
struct UntrustedSecretCase {
    const char* name;
    // Turns the good secret file into the untrusted one; the reason when it cannot.
    std::function<std::string(const fs::path& secret)> plant;
    // Whether what is kept aside is a symbolic link.
    bool keptIsLink = false;
};

// Lets googletest print a case by its name instead of by its bytes.
void PrintTo(const UntrustedSecretCase& c, std::ostream* out) { *out << c.name; }

// Gives the secret file the mode.
std::function<std::string(const fs::path&)> WithMode(fs::perms mode) {
    // A change of mode cannot be skipped, so the lambda always returns the empty reason.
    return [mode](const fs::path& secret) {
        fs::permissions(secret, mode);
        return std::string();
    };
}

const UntrustedSecretCase kUntrustedSecrets[] = {
    // The link leads to a copy of the same bytes, readable by anyone: were the link
    // followed, the password would open with bytes that others know.
    {"LinkToAFileOfKnownBytes",
     [](const fs::path& secret) {
         // The copy lies two folders above the secret, outside the key folder, so the link leads
         // away from the private folder.
         const fs::path known = secret.parent_path().parent_path() / "known-bytes";
         fs::copy_file(secret, known);
         fs::permissions(known, fs::perms(0644));
         fs::remove(secret);
         // The secret is replaced by a link to the world-readable copy, so following the link
         // would give the same bytes as before.
         fs::create_symlink(known, secret);
         return std::string();
     },
     true},
    {"ReadableByEveryone", WithMode(fs::perms(0644))},
    {"WritableByTheGroup", WithMode(fs::perms(0660))},
    {"OwnedByAnotherUser", [](const fs::path& secret) { return GiveToAnotherUser(secret); }},
};

class UntrustedSecret : public ::testing::TestWithParam<UntrustedSecretCase> {
protected:
    fs::path secretFile() const { return folders_.keyFolder() / "protection.key"; }

    TempUserFolders folders_;
};

TEST_P(UntrustedSecret, IsNeverUsedAndIsKeptAsideAndRenewed) {
    const std::string known(32, 'k');
    ASSERT_TRUE(ProtectData("x").has_value());
    WriteFile(secretFile(), known);
    const auto blob = ProtectData("the password");
    ASSERT_TRUE(blob.has_value());
    // The secret is swapped only after the password is sealed with it, so a failing UnprotectData
    // shows refusal of the untrusted file and not a wrong key; an empty reason means the swap was
    // made.
    if (const std::string reason = GetParam().plant(secretFile()); !reason.empty()) GTEST_SKIP() << reason;

    EXPECT_FALSE(UnprotectData(*blob).has_value()) << "the untrusted secret was used";
    EXPECT_FALSE(ProtectData("y").has_value()) << "data was sealed with the untrusted secret";

    const auto kept = RenewUnusableSecret();
    ASSERT_TRUE(kept.has_value());
    // No earlier copy exists here, so the first kept copy takes number 1.
    EXPECT_EQ(*kept, (folders_.keyFolder() / "protection.key.unusable-1").string());
    // A planted link is moved aside as a link, not followed, so reading the kept path gives the
    // known bytes through it.
    EXPECT_EQ(fs::is_symlink(*kept), GetParam().keptIsLink);
    EXPECT_EQ(ReadFile(*kept), known) << "what was there is kept as it was";
    EXPECT_FALSE(fs::is_symlink(secretFile()));
    EXPECT_EQ(ModeOf(secretFile()), 0600u);
    const std::string renewed = ReadFile(secretFile());
    EXPECT_EQ(renewed.size(), 32u);
    EXPECT_NE(renewed, known);
    const auto sealed = ProtectData("again");
    ASSERT_TRUE(sealed.has_value());
    EXPECT_EQ(UnprotectData(*sealed), "again");
    // Right after renewal, a second renewal finds nothing wrong and returns no value.
    EXPECT_FALSE(RenewUnusableSecret().has_value()) << "the new secret is usable";
}

// Each instance is named after its case, so a failure names the kind of untrusted secret.
INSTANTIATE_TEST_SUITE_P(DataProtection, UntrustedSecret, ::testing::ValuesIn(kUntrustedSecrets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixtora
