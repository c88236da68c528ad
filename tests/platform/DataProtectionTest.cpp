#include "platform/DataProtection.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempDir.h"
#include "tests/support/TempUserFolders.h"

namespace pixtora {
namespace {

using testing::ModeOf;
using testing::ReadFile;
using testing::TempUserFolders;
using testing::WriteFile;

class DataProtection : public ::testing::Test {
protected:
    std::filesystem::path secretFile() const { return folders_.keyFolder() / "protection.key"; }

    TempUserFolders folders_;
};

// Every byte value, so that nothing depends on the data being text.
std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

TEST_F(DataProtection, UnprotectGivesBackWhatWasProtected) {
    const std::string cases[] = {"", "secret", "p\xC3\xA4ss \xF0\x9F\x98\x80", AllBytes(), std::string(10000, 'x')};
    for (const std::string& data : cases) {
        SCOPED_TRACE(data.size());
        const auto blob = ProtectData(data);
        ASSERT_TRUE(blob.has_value());
        EXPECT_EQ(blob->size(), data.size() + 40);
        if (data.size() >= 4) {
            EXPECT_EQ(blob->find(data.substr(0, 4)), std::string::npos) << "data in clear";
        }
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
        EXPECT_FALSE(UnprotectData(c.blob).has_value());
    }

    // Another user, or the same files on another machine, has another secret.
    WriteFile(secretFile(), std::string(32, '\x01'));
    EXPECT_FALSE(UnprotectData(*blob).has_value());
}

TEST_F(DataProtection, NoSecretNoData) {
    EXPECT_FALSE(UnprotectData(std::string(60, 'a')).has_value());
    EXPECT_FALSE(std::filesystem::exists(secretFile())) << "unprotecting makes no secret";

    // A damaged secret is left for the user to look at, never silently replaced.
    std::filesystem::create_directories(folders_.keyFolder());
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
        TempUserFolders folders;
        const std::filesystem::path secret = folders.keyFolder() / "protection.key";
        std::filesystem::create_directories(folders.keyFolder());
        WriteFile(folders.keyFolder() / "protection.key.unusable-1", "kept before");
        WriteFile(secret, c.secret);

        const auto kept = RenewUnusableSecret();
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(*kept, (folders.keyFolder() / "protection.key.unusable-2").string());
        EXPECT_EQ(ReadFile(*kept), c.secret);
        EXPECT_EQ(ReadFile(folders.keyFolder() / "protection.key.unusable-1"), "kept before");
        EXPECT_EQ(ReadFile(secret).size(), 32u);
        EXPECT_EQ(ModeOf(secret), 0600u);
        const auto blob = ProtectData("x");
        ASSERT_TRUE(blob.has_value());
        EXPECT_EQ(UnprotectData(*blob), "x");
    }
}

TEST_F(DataProtection, AUsableOrMissingSecretIsNotRenewed) {
    EXPECT_FALSE(RenewUnusableSecret().has_value());
    EXPECT_FALSE(std::filesystem::exists(secretFile())) << "no secret is made before it is needed";
    ASSERT_TRUE(ProtectData("x").has_value());
    const std::string secret = ReadFile(secretFile());
    EXPECT_FALSE(RenewUnusableSecret().has_value());
    EXPECT_EQ(ReadFile(secretFile()), secret);
}

}  // namespace
}  // namespace pixtora
