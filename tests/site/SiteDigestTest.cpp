#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "tests/site/SiteFixture.h"

namespace pixtora::testing {
namespace {

// Titles and captions that reach every path of the page writer and the node builders:
// markup characters, non-ASCII text from two to four bytes a character, line feeds, a
// caption with "]]>" split over CDATA sections, and empty texts.
struct Texts {
    const char* title;
    const char* caption;
    const char* author;
};
constexpr Texts kTexts[] = {
    {"Morning at the river", "Mist over the water.", "Anna"},
    {"Caf&#233; &amp; Stra&#223;e", "Two lines:\nthe second one <b>bold</b> &amp; \"quoted\".", ""},
    {"\xE2\x98\x95 \xF0\x9F\x93\xB7 \xC3\xA9t\xC3\xA9", "Snow \xE2\x80\x94 \xE9\x9B\xAA \xF0\x9F\x98\x80\n\nend",
     "J\xC3\xBCrgen"},
    {"", "", ""},
    {"Markup &lt;i&gt;kept&lt;/i&gt; as text", "x ]]]]><![CDATA[> y <br/> &amp;amp;", "Tom &amp; Ben"},
};

// Twenty-seven entries from November 2006 to January 2007, across a year boundary,
// some days with two entries, some without image sizes.
std::vector<TestEntry> DigestLog() {
    std::vector<TestEntry> entries;
    CTime t = ParseDateTime("2007-01-20 18:30:00");
    for (int i = 0; i < 27; ++i, t -= (i % 3 == 0) ? 5 * 3600 : 50 * 3600) {
        const Texts& texts = kTexts[static_cast<std::size_t>(i) % std::size(kTexts)];
        TestEntry entry = Dated(DateTimeText(t), texts.title);
        entry.caption = texts.caption;
        entry.author = texts.author;
        const std::string stamp = FormatTime(t, "%Y/%m/%d/%H%M%S");
        entry.imageName = stamp + "_p.jpg";
        entry.thumbName = stamp + "t_p.jpg";
        if (i % 4 != 1) {
            entry.imageSize = "500x375";
            entry.thumbSize = "140x105";
        }
        entries.push_back(entry);
    }
    return entries;
}

std::string Sha256(const std::string& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

// The files of the folder in the form of sha256sum: "<digest>  <name>" lines by name.
std::string DigestList(const std::filesystem::path& folder) {
    std::map<std::string, std::string> digests;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
        if (file.is_regular_file()) {
            digests[std::filesystem::relative(file.path(), folder).string()] = Sha256(ReadFile(file.path()));
        }
    }
    std::string list;
    for (const auto& [name, digest] : digests) list += digest + "  " + name + "\n";
    return list;
}

class SiteDigestTest : public SiteTest {};

// The rendered site of the sample theme stays byte for byte as it is. When a change of
// the pages is meant, the list is made anew with "sha256sum $(ls)" in the output folder.
TEST_F(SiteDigestTest, RendersTheSampleThemeByteForByteAsBefore) {
    settings.DateFormat = "%A, %d %B %Y %H:%M";
    UseSampleTheme();
    LoadLog(DigestLog());
    renderer->RenderAll();
    EXPECT_TRUE(Boxes().empty());
    const std::filesystem::path fixtures = std::getenv("PIXTORA_FIXTURES");
    EXPECT_EQ(DigestList(settings.OutputDirPath), ReadFile(fixtures / "site-digests.txt"));
}

}  // namespace
}  // namespace pixtora::testing
