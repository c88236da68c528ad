/*
 * Tests where the user's configuration and output folders come from: the XDG base directory
 * variables when they hold absolute paths, or else the home folder, ending in a single slash in
 * every case shown. They also check that asking for the output folder creates nothing, and that
 * MakePrivateFolders creates each missing level with mode 0700, succeeds again on an existing
 * folder and fails where a step of the path is a file.
 */
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempUserFolders.h"

namespace pixtora {
namespace {

using testing::ModeOf;
using testing::ScopedEnvironment;
using testing::TempDir;

// One value set in both XDG_CONFIG_HOME and XDG_CACHE_HOME, with std::nullopt as the unset case,
// plus the two folders expected back.
struct FolderCase {
    const char* name;
    std::optional<std::string> variable;
    std::string home;
    std::string config;
    std::string output;
};

TEST(UserFolders, FollowTheBaseDirectoryVariablesOrTheHomeFolder) {
    // In the empty case HOME is "/home/u/" with its own slash, and the result is still
    // "/home/u/.config/", not "/home/u//.config/".
    const FolderCase cases[] = {
        {"variables set", "/data/u", "/home/u", "/data/u/", "/data/u/pixtora/"},
        {"trailing slashes are not doubled", "/data/u//", "/home/u", "/data/u/", "/data/u/pixtora/"},
        {"unset", std::nullopt, "/home/u", "/home/u/.config/", "/home/u/.cache/pixtora/"},
        {"empty counts as unset", "", "/home/u/", "/home/u/.config/", "/home/u/.cache/pixtora/"},
        // Relative values are invalid for these variables.
        {"relative counts as unset", "data/u", "/home/u", "/home/u/.config/", "/home/u/.cache/pixtora/"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // These are declared inside the loop body, so each lives for one case only.
        ScopedEnvironment home("HOME", c.home);
        ScopedEnvironment config("XDG_CONFIG_HOME", c.variable);
        ScopedEnvironment cache("XDG_CACHE_HOME", c.variable);
        EXPECT_EQ(UserConfigFolder(), c.config);
        EXPECT_EQ(UserOutputFolder(), c.output);
    }
}

TEST(UserFolders, OutputFolderIsNotCreated) {
    TempDir temp;
    ScopedEnvironment cache("XDG_CACHE_HOME", temp.path().string());
    EXPECT_EQ(UserOutputFolder(), temp.folder() + "pixtora/");
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "pixtora"));
}

TEST(UserFolders, PrivateFoldersAreMadeWithMode0700AndExistingOnesKeepTheirMode) {
    TempDir temp;
    // The parent is set to 0755 first, so the check below shows that making folders inside it did
    // not change its mode.
    std::filesystem::permissions(temp.path(), std::filesystem::perms(0755));
    const std::string folder = temp.folder() + "a/b/c/";
    ASSERT_TRUE(MakePrivateFolders(folder));
    EXPECT_TRUE(MakePrivateFolders(folder)) << "an existing folder is fine";
    EXPECT_EQ(ModeOf(temp.path()), 0755u);
    for (const char* made : {"a", "a/b", "a/b/c"}) EXPECT_EQ(ModeOf(temp.path() / made), 0700u) << made;

    testing::WriteFile(temp.path() / "file", "x");
    // "file" is a regular file, so no folder can be made beneath it.
    EXPECT_FALSE(MakePrivateFolders(temp.folder() + "file/sub/"));
}

}  // namespace
}  // namespace pixtora
