/*
 * Checks PathBelowTop against a table of paths: either separator is read, the result uses forward
 * slashes, empty and "." steps drop out, a ".." step cancels the name before it, and a path whose
 * ".." would climb above the top folder gives no result.
 */
#include "platform/PathBelowTop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pixtora {
namespace {

struct PathCase {
    const char* path;
    // Empty when the path would leave the top folder, else the path below it with forward slashes.
    std::optional<std::string> below;
};

TEST(PathBelowTop, ReadsEitherSeparatorAndRefusesLeavingTheTop) {
    const PathCase cases[] = {
        {"logo.gif", "logo.gif"},
        {"images/logo.gif", "images/logo.gif"},
        {"sub\\logo.gif", "sub/logo.gif"},
        {"images\\sub/logo.gif", "images/sub/logo.gif"},
        // A leading separator starts at the top folder.
        {"/style.css", "style.css"},
        {"\\style.css", "style.css"},
        {"/", ""},
        {"", ""},
        {"images/", "images/"},
        {"images\\", "images/"},
        {"a//b/./c.css", "a/b/c.css"},
        {"a/../b.css", "b.css"},
        {"a\\..\\..\\b.css", std::nullopt},
        {"../secret.txt", std::nullopt},
        {"..\\secret.txt", std::nullopt},
        {"/../x", std::nullopt},
        {"html/../../x", std::nullopt},
        {"..", std::nullopt},
        // Dots that are part of a name are no step.
        {"sub/site..css", "sub/site..css"},
        {"...", "..."},
        {"..a/b..", "..a/b.."},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathBelowTop(c.path), c.below);
    }
}

}  // namespace
}  // namespace pixtora
