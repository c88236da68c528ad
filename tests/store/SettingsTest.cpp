/*
 * Tests how Settings loads and saves its values in a per-user key that is kept as an XML file
 * under temporary user folders. The checks cover defaults, which fields are stored and with what
 * type, length limits, slash and relative-path handling, and the protected FTP password with its
 * key file. They also cover how unreadable files, pipes, links, wide permissions and folders owned
 * by another user are handled. The SettingsStore fixture gives each test its own folders, writes
 * raw values through RegistryKey, reads back what a save left both by value and in file order, and
 * records warning boxes through RecordedMessages. A Settings object must be loaded before it
 * saves, because only a load creates the key.
 */
#include "store/Settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sodium.h>

#include "platform/Registry.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/ScopedOrdinaryUser.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempUserFolders.h"
#include "tests/support/Watchdog.h"

namespace pixtora {
namespace {

using testing::FinishWithin;
using testing::ModeOf;
using testing::ReadFile;
using testing::ScopedTimeZone;
using testing::TempUserFolders;
using testing::WriteFile;

// Used by Stored as the QueryValue limit. It is larger than the longest value these tests store
// (20,000 characters), so the test's own reads are not what cuts a value short.
constexpr std::size_t kLarge = 1000000;
// Compared only with EXPECT_TRUE, so that no failure message shows it.
const std::string kPassword = "Pa\xC3\x9F-w0rd!";

// The sixteen stored values in the order a save writes them.
const std::vector<std::string> kSavedNames = {
    "EarliestNotPublished", "DataBaseDirPath", "StyleSheetDirPath", "ImageWidth",
    "DefaultCompressionQuality", "PixtoraTitle", "DateFormat", "PixtoraURL",
    "PixtoraDescription", "FtpName", "FtpUser", "FtpPassword",
    "FtpDir", "FtpPort", "NewTheme", "SharpenSigma"};

// A text stored in a setting and how it loads.
struct TextLoading {
    const char* name;
    // Empty optional means nothing is stored: ExpectEachLoads has just removed the key file, so
    // the field's default is what loads.
    std::optional<std::string> stored;
    std::string loaded;
};

// A setting that holds a text, by its stored name and its field.
struct TextSetting {
    const char* name;
    // A member pointer, so one loop can check the same texts against several string fields of
    // Settings.
    std::string Settings::*field;
};

class SettingsStore : public ::testing::Test {
protected:
    // Creates the key when it is missing, so Store and Stored work before any Settings load has
    // run.
    static RegistryKey OpenKey() { return RegistryKey::OpenCurrentUser(kProgramKey, KeyOpening::CreateWhenMissing); }
    static void Store(std::string_view name, const RegistryValue& value) {
        RegistryKey key = OpenKey();
        // These ASSERTs leave only Store, not the calling test. Flush writes the key file, which
        // is what lets a later Settings load see the value.
        ASSERT_TRUE(key.SetValue(name, value));
        ASSERT_TRUE(key.Flush());
    }
    // Returns an empty optional when the value is absent, which the tests use to show that a field
    // was not stored.
    static std::optional<RegistryValue> Stored(std::string_view name) { return OpenKey().QueryValue(name, kLarge); }
    static std::string StoredText(std::string_view name) {
        const auto value = Stored(name);
        EXPECT_TRUE(value && IsStringType(value->type)) << name;
        // Gives "?" for a missing value, so the caller's comparison also fails and shows a
        // readable value next to the EXPECT above.
        return value ? value->data : "?";
    }
    static Settings Loaded() {
        Settings settings;
        // Load gives 1 even for damaged, piped or foreign files, as the later tests show. A
        // failure here means the load itself went wrong, not that the defaults were used.
        EXPECT_EQ(settings.Load(), 1);
        return settings;
    }
    // The names of the stored values in file order.
    std::vector<std::string> StoredNames() const {
        XmlDocument file;
        EXPECT_TRUE(file.load(folders_.keyFile().string()));
        std::vector<std::string> names;
        // Each child of the root element is one stored value that carries its name in the name
        // attribute. Reading the file directly shows the order a save wrote, which the key API
        // does not give.
        for (XmlNode node = file.documentElement().firstChild(); node; node = node.nextSibling()) {
            names.push_back(node.attribute("name").value_or("?"));
        }
        return names;
    }
    // True when some file under the temporary folders holds the text.
    bool AnyFileHolds(const std::string& text) const {
        // Walks the whole temporary tree, including config, cache and key folders, so a password
        // copy written anywhere under it is found.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folders_.root())) {
            if (entry.is_regular_file() && ReadFile(entry.path()).find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Each text, stored alone in each of the settings (nothing stored for a text that is
    // missing), loads as the text says.
    void ExpectEachLoads(const std::vector<TextLoading>& texts, const std::vector<TextSetting>& settings) {
        for (const auto& text : texts) {
            for (const auto& setting : settings) {
                SCOPED_TRACE(std::string(text.name) + " " + setting.name);
                // Removing the key file before each pair means each text is the only value stored,
                // and a missing text loads the field's default.
                std::filesystem::remove(folders_.keyFile());
                if (text.stored) Store(setting.name, RegistryValue::String(*text.stored));
                EXPECT_EQ(Loaded().*setting.field, text.loaded);
            }
        }
    }

    TempUserFolders folders_;
};

std::string Base64(const std::string& bytes) {
    // The length that libsodium reports includes the terminating NUL that sodium_bin2base64
    // writes. The pop_back below drops that NUL, so the string holds only the Base64 text used to
    // look for an encoded copy of the password.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();
    return text;
}

// Compares every field a save stores, plus ThumbImageWidth, which is read but not written.
// OutputDirPath, PublishMethod and MaxUploadAttempts are left out because they are not stored.
void ExpectSameStoredFields(const Settings& actual, const Settings& expected) {
    EXPECT_EQ(actual.EarliestNotPublished, expected.EarliestNotPublished);
    EXPECT_EQ(actual.FtpName, expected.FtpName);
    EXPECT_EQ(actual.FtpUser, expected.FtpUser);
    // Uses EXPECT_TRUE instead of EXPECT_EQ, so a failure does not print either password.
    EXPECT_TRUE(actual.FtpPassword == expected.FtpPassword) << "the passwords differ";
    EXPECT_EQ(actual.FtpPort, expected.FtpPort);
    EXPECT_EQ(actual.DefaultCompressionQuality, expected.DefaultCompressionQuality);
    EXPECT_DOUBLE_EQ(actual.SharpenSigma, expected.SharpenSigma);
    EXPECT_EQ(actual.FtpDir, expected.FtpDir);
    EXPECT_EQ(actual.NewTheme, expected.NewTheme);
    EXPECT_EQ(actual.DataBaseDirPath, expected.DataBaseDirPath);
    EXPECT_EQ(actual.StyleSheetDirPath, expected.StyleSheetDirPath);
    EXPECT_EQ(actual.PixtoraTitle, expected.PixtoraTitle);
    EXPECT_EQ(actual.DateFormat, expected.DateFormat);
    EXPECT_EQ(actual.PixtoraURL, expected.PixtoraURL);
    EXPECT_EQ(actual.PixtoraDescription, expected.PixtoraDescription);
    EXPECT_EQ(actual.ImageWidth, expected.ImageWidth);
    EXPECT_EQ(actual.ThumbImageWidth, expected.ThumbImageWidth);
}

// One warning box: the key was kept aside at kept, and the FTP password must be typed again.
void ExpectToldOnceOfTheKeptKey(const testing::RecordedMessages& boxes, const std::filesystem::path& kept) {
    // ASSERT ends the helper before the messages()[0] below can index an empty list.
    ASSERT_EQ(boxes.messages().size(), 1u);
    const Message box = boxes.messages()[0];
    EXPECT_NE(box.text.find("FTP password"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(kept.string()), std::string::npos) << box.text;
    EXPECT_EQ(box.caption, "Pixtora");
    EXPECT_EQ(box.icon, MessageIcon::Warning);
}

// A Settings that is only constructed, never loaded, must already hold these values, and making it
// must create no folder.
TEST_F(SettingsStore, ANewRecordHoldsTheDefaults) {
    const Settings settings;
    EXPECT_EQ(settings.EarliestNotPublished, 0);
    EXPECT_EQ(settings.FtpName, "");
    EXPECT_EQ(settings.FtpUser, "");
    EXPECT_TRUE(settings.FtpPassword.empty());
    EXPECT_EQ(settings.FtpPort, 21);
    EXPECT_EQ(settings.DefaultCompressionQuality, 40);
    EXPECT_EQ(settings.SharpenSigma, 0.6);
    EXPECT_EQ(settings.FtpDir, "");
    EXPECT_EQ(settings.NewTheme, 1);
    EXPECT_EQ(settings.DataBaseDirPath, "");
    EXPECT_EQ(settings.StyleSheetDirPath, "");
    EXPECT_EQ(settings.PixtoraTitle, "");
    EXPECT_EQ(settings.DateFormat, "");
    EXPECT_EQ(settings.PixtoraURL, "");
    EXPECT_EQ(settings.PixtoraDescription, "");
    // The output folder is named under the temporary cache folder, so it follows the user's cache
    // location.
    EXPECT_EQ(settings.OutputDirPath, folders_.cache().string() + "/pixtora/");
    EXPECT_FALSE(std::filesystem::exists(folders_.cache())) << "the output folder is made by a publish";
    EXPECT_EQ(settings.PublishMethod, "FTP");
    EXPECT_EQ(settings.ImageWidth, 500);
    EXPECT_EQ(settings.ThumbImageWidth, 140);
    EXPECT_EQ(settings.MaxUploadAttempts, 100);
}

// The first load writes "<key/>". A save then writes the sixteen values in kSavedNames order, with
// their types and private file modes.
TEST_F(SettingsStore, FirstStartCreatesAnEmptyKeyAndASaveWritesSixteenValues) {
    Settings settings = Loaded();
    ExpectSameStoredFields(settings, Settings());
    EXPECT_EQ(ReadFile(folders_.keyFile()), "<key/>");

    EXPECT_EQ(settings.Save(), 1);
    EXPECT_EQ(StoredNames(), kSavedNames);
    // EarliestNotPublished of 0 is stored as an empty string, not as a zero date.
    EXPECT_EQ(StoredText("EarliestNotPublished"), "");
    EXPECT_EQ(StoredText("DataBaseDirPath"), "");
    EXPECT_EQ(StoredText("SharpenSigma"), "0.60");
    // The password is stored as binary even when it is empty.
    EXPECT_EQ(Stored("FtpPassword")->type, RegistryType::Binary);
    const struct {
        const char* name;
        std::uint32_t value;
    } dwords[] = {{"ImageWidth", 500}, {"DefaultCompressionQuality", 40}, {"FtpPort", 21}, {"NewTheme", 1}};
    for (const auto& d : dwords) {
        const auto value = Stored(d.name);
        ASSERT_TRUE(value.has_value()) << d.name;
        EXPECT_EQ(value->type, RegistryType::Dword) << d.name;
        EXPECT_EQ(value->dword, d.value) << d.name;
    }
    // The key file and the protection key are 0600, and the folders above them are 0700, so only
    // the user can read them.
    EXPECT_EQ(ModeOf(folders_.keyFile()), 0600u);
    EXPECT_EQ(ModeOf(folders_.keyFolder() / "protection.key"), 0600u);
    EXPECT_EQ(ModeOf(folders_.keyFolder()), 0700u);
    EXPECT_EQ(ModeOf(folders_.config() / "Brambleway"), 0700u);
}

TEST_F(SettingsStore, EveryStoredFieldSurvivesASaveAndTheOthersAreNeverStored) {
    // A fixed POSIX zone string makes MakeLocalTime and the stored text "2006-01-05 14:30:00"
    // agree whatever zone the machine uses.
    ScopedTimeZone zone("CET-1");
    Loaded();
    Settings saved;
    saved.EarliestNotPublished = MakeLocalTime(2006, 1, 5, 14, 30, 0);
    saved.FtpName = "ftp.example.org";
    saved.FtpUser = "J\xC3\xB6rg";
    saved.FtpPassword = kPassword;
    saved.FtpPort = 2121;
    saved.DefaultCompressionQuality = 85;
    saved.SharpenSigma = 1.25;
    saved.FtpDir = "/htdocs/log/";
    saved.NewTheme = 0;
    saved.DataBaseDirPath = "/home/j\xC3\xB6rg/Bilder/log/";
    saved.StyleSheetDirPath = "/home/j/themes/plain/";
    saved.PixtoraTitle = "Photos <& friends>";
    saved.DateFormat = "%A, %d %B %Y";
    saved.PixtoraURL = "https://example.org/log/";
    saved.PixtoraDescription = "Line one\nline two";
    saved.ImageWidth = 800;
    saved.OutputDirPath = "/elsewhere/";
    saved.PublishMethod = "SFTP";
    saved.MaxUploadAttempts = 3;
    EXPECT_EQ(saved.Save(), 1);

    EXPECT_EQ(StoredText("EarliestNotPublished"), "2006-01-05 14:30:00");
    // These four fields have no stored value after the save, so the loaded copy below gets their
    // defaults back instead of "/elsewhere/", "SFTP" and 3.
    for (const char* never : {"ThumbImageWidth", "OutputDirPath", "PublishMethod", "MaxUploadAttempts"}) {
        EXPECT_EQ(Stored(never), std::nullopt) << never;
    }
    const Settings loaded = Loaded();
    ExpectSameStoredFields(loaded, saved);
    EXPECT_EQ(loaded.OutputDirPath, Settings().OutputDirPath);
    EXPECT_EQ(loaded.PublishMethod, "FTP");
    EXPECT_EQ(loaded.MaxUploadAttempts, 100);
}

// A publish that ends while a second copy of the program has changed other values
// must not put its older copy of them back.
TEST_F(SettingsStore, SavingThePublishMarksWritesThemAloneAndKeepsWhatAnotherCopyStored) {
    ScopedTimeZone zone("CET-1");
    // Both copies are loaded from the same key. The second copy's save comes between the first
    // copy's save and its SavePublishMarks, which mimics a second running copy of the program.
    Settings publishing = Loaded();
    publishing.PixtoraTitle = "Old title";
    publishing.FtpPort = 2121;
    ASSERT_EQ(publishing.Save(), 1);

    Settings other = Loaded();
    other.PixtoraTitle = "New title";
    other.FtpPassword = kPassword;
    ASSERT_EQ(other.Save(), 1);

    publishing.EarliestNotPublished = MakeLocalTime(2006, 1, 10, 12, 30, 0);
    publishing.NewTheme = 0;
    // Writes only EarliestNotPublished and NewTheme. The loaded result is the other copy's values
    // with just those two changed, so "New title" and the other copy's password stay. FtpPort 2121
    // survives because the other copy loaded it and saved it back.
    EXPECT_EQ(publishing.SavePublishMarks(), 1);
    Settings expected = other;
    expected.EarliestNotPublished = publishing.EarliestNotPublished;
    expected.NewTheme = 0;
    ExpectSameStoredFields(Loaded(), expected);
    EXPECT_EQ(StoredText("EarliestNotPublished"), "2006-01-10 12:30:00");

    // Setting the mark back to 0 stores the empty text again, as on first start.
    publishing.EarliestNotPublished = 0;
    EXPECT_EQ(publishing.SavePublishMarks(), 1);
    EXPECT_EQ(StoredText("EarliestNotPublished"), "");
}

TEST_F(SettingsStore, EarliestNotPublishedLoadsAsZeroWhenItNamesNoTime) {
    ScopedTimeZone zone("CET-1");
    const struct {
        const char* name;
        std::string text;
        CTime time;
    } cases[] = {
        {"a time", "2006-01-05 14:30:00", MakeLocalTime(2006, 1, 5, 14, 30, 0)},
        {"empty", "", 0},
        {"a field out of range", "2006-13-01 00:00:00", 0},
        // Fields in range, but no time the calendar functions can represent: start-up
        // goes on with 0, so the next publish sends every image.
        {"after the year 3000", "3001-01-01 00:00:00", 0},
        {"before the epoch here", "1969-12-31 23:30:00", 0},
        {"too long for its limit", "2006-01-05 14:30:00" + std::string(3981, ' '), 0},
        {"just fits its limit", "2006-01-05 14:30:00" + std::string(3980, ' '), MakeLocalTime(2006, 1, 5, 14, 30, 0)},
    };
    // The time text is 19 characters long. With 3980 spaces added it is 3999 characters and still
    // loads. With 3981 spaces it is 4000 characters and loads as 0, like any text that names no
    // time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store("EarliestNotPublished", RegistryValue::String(c.text));
        EXPECT_EQ(Loaded().EarliestNotPublished, c.time);
    }
}

TEST_F(SettingsStore, SharpenSigmaIsWrittenWithTwoDecimals) {
    Loaded();
    const struct {
        double sigma;
        const char* text;
    } cases[] = {{0.6, "0.60"}, {1.234, "1.23"}, {0.0, "0.00"}, {-0.5, "-0.50"}, {12345.678, "12345.68"}, {2.0, "2.00"}};
    // The value is rounded to two decimals, so 1.234 gives "1.23" and 12345.678 gives "12345.68".
    // A fresh Settings is saved each time because only the SharpenSigma text is checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Settings settings;
        settings.SharpenSigma = c.sigma;
        ASSERT_EQ(settings.Save(), 1);
        EXPECT_EQ(StoredText("SharpenSigma"), c.text);
    }
}

TEST_F(SettingsStore, SharpenSigmaIsReadAsTheNumberThatBeginsTheText) {
    const struct {
        const char* name;
        std::optional<RegistryValue> stored;
        double sigma;
    } cases[] = {
        {"two decimals", RegistryValue::String("0.60"), 0.6},
        {"no number", RegistryValue::String("abc"), 0.0},
        {"missing", std::nullopt, 0.6},
        {"leading white space and a tail", RegistryValue::String(" \t1.5px"), 1.5},
        {"sign and bare fraction", RegistryValue::String("+.75"), 0.75},
        {"exponent", RegistryValue::String("-1e-1"), -0.1},
        // The decimal point is a point in every locale.
        {"decimal comma", RegistryValue::String("1,5"), 1.0},
        {"not a decimal number", RegistryValue::String("inf"), 0.0},
        // Too large for a double: no finite number, so no sharpening.
        {"beyond the largest double", RegistryValue::String("1e999"), 0.0},
        {"beyond the largest double below zero", RegistryValue::String("-1e999"), 0.0},
        {"hexadecimal", RegistryValue::String("0x10"), 0.0},
        {"just fits its limit", RegistryValue::String("2" + std::string(258, ' ')), 2.0},
        {"too long for its limit", RegistryValue::String("2" + std::string(259, ' ')), 0.6},
        {"a DWORD", RegistryValue::Dword(2), 0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The key is opened in a block so that it is closed before Loaded reads the file. A
            // missing case first writes an empty binary value, then removes the whole file.
            RegistryKey key = OpenKey();
            key.SetValue("SharpenSigma", c.stored.value_or(RegistryValue::Binary("")));
            key.Flush();
        }
        if (!c.stored) std::filesystem::remove(folders_.keyFile());
        // Text that starts with no number loads as 0.0. A missing value, a wrong type, or text of
        // 260 or more characters keeps the default 0.6: "2" plus 258 spaces is 259 characters and
        // gives 2.0.
        EXPECT_DOUBLE_EQ(Loaded().SharpenSigma, c.sigma);
    }
}

TEST_F(SettingsStore, AValueOfTheWrongTypeOrTooLongLeavesTheDefault) {
    using Field = std::function<std::string(const Settings&)>;
    // Each case reads its field back as a string through one of these functions, so one table can
    // mix number fields and text fields.
    const Field imageWidth = [](const Settings& s) { return std::to_string(s.ImageWidth); };
    const Field dataBase = [](const Settings& s) { return s.DataBaseDirPath; };
    RegistryValue expandable = RegistryValue::String("%HOME%/photos/");
    expandable.type = RegistryType::ExpandableString;
    const std::string e = "\xC3\xA9";  // one character, two bytes
    // Relative folders load as the working directory plus the stored text plus a final "/". This
    // is why the length cases below expect this prefix.
    const std::string start = std::filesystem::current_path().string() + "/";
    // Builds the 259 two-byte characters. Because they fit, the 259 limit counts characters, not
    // bytes: the string is 518 bytes long.
    auto repeat = [](const std::string& s, int n) {
        std::string result;
        for (int i = 0; i < n; ++i) result += s;
        return result;
    };
    const struct {
        const char* name;
        const char* value;
        RegistryValue stored;
        Field field;
        std::string expected;
    } cases[] = {
        {"a string under ImageWidth", "ImageWidth", RegistryValue::String("800"), imageWidth, "500"},
        {"binary under NewTheme", "NewTheme", RegistryValue::Binary("\x00\x00\x00\x00"),
         [](const Settings& s) { return std::to_string(s.NewTheme); }, "1"},
        {"a DWORD under PixtoraTitle", "PixtoraTitle", RegistryValue::Dword(5),
         [](const Settings& s) { return s.PixtoraTitle; }, ""},
        // A relative folder is taken from the folder the program started in.
        {"an expandable string is taken unexpanded", "DataBaseDirPath", expandable, dataBase,
         start + "%HOME%/photos/"},
        {"259 characters fit", "DataBaseDirPath", RegistryValue::String(std::string(259, 'd')), dataBase,
         start + std::string(259, 'd') + "/"},
        {"259 two-byte characters fit", "DataBaseDirPath", RegistryValue::String(repeat(e, 259)), dataBase,
         start + repeat(e, 259) + "/"},
        {"260 characters do not", "DataBaseDirPath", RegistryValue::String(std::string(260, 'd')), dataBase, ""},
        {"StyleSheetDirPath of 260", "StyleSheetDirPath", RegistryValue::String(std::string(260, 's')),
         [](const Settings& s) { return s.StyleSheetDirPath; }, ""},
        {"FtpName of 9,999", "FtpName", RegistryValue::String(std::string(9999, 'n')),
         [](const Settings& s) { return s.FtpName; }, std::string(9999, 'n')},
        {"FtpDir of 10,000", "FtpDir", RegistryValue::String(std::string(10000, 'f')),
         [](const Settings& s) { return s.FtpDir; }, ""},
        {"PixtoraDescription of 19,999", "PixtoraDescription", RegistryValue::String(std::string(19999, 'x')),
         [](const Settings& s) { return s.PixtoraDescription; }, std::string(19999, 'x')},
        {"PixtoraDescription of 20,000", "PixtoraDescription", RegistryValue::String(std::string(20000, 'x')),
         [](const Settings& s) { return s.PixtoraDescription; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty key, so only the one value under test is stored.
        std::filesystem::remove(folders_.keyFile());
        Store(c.value, c.stored);
        // Limits seen in these cases: folders load up to 259 characters, FtpName up to 9,999,
        // FtpDir below 10,000, and PixtoraDescription up to 19,999. One character more loads the
        // field's default.
        EXPECT_EQ(c.field(Loaded()), c.expected);
    }
}

// A server directory or site address stored without its final "/" (by an older version,
// or edited by hand) loads with it, as the settings sheet leaves it.
TEST_F(SettingsStore, TheServerDirectoryAndTheSiteAddressLoadEndingInASlash) {
    // Only non-empty texts get a final "/"; empty and missing texts load as "". The same table is
    // run for both fields.
    ExpectEachLoads(
        {
            {"without the slash", "/www", "/www/"},
            {"with the slash", "/www/", "/www/"},
            {"relative", "htdocs/log", "htdocs/log/"},
            {"the root", "/", "/"},
            {"empty", "", ""},
            {"missing", std::nullopt, ""},
        },
        {{"FtpDir", &Settings::FtpDir}, {"PixtoraURL", &Settings::PixtoraURL}});
    Store("PixtoraURL", RegistryValue::String("https://example.org/log"));
    EXPECT_EQ(Loaded().PixtoraURL, "https://example.org/log/");
}

// Names are joined to the theme and database folders, and the theme's stylesheets are
// told apart by where they lie: a folder stored without its final "/" (by an older
// version, or edited by hand) loads with it, and a relative one loads as the folder it
// names from the folder the program started in, where the log is kept until a folder is
// chosen.
TEST_F(SettingsStore, TheThemeAndDatabaseFoldersLoadAbsoluteEndingInASlash) {
    // Read before the load, so the expected absolute paths match the folder that relative texts
    // are resolved against.
    const std::string start = std::filesystem::current_path().string();
    ExpectEachLoads(
        {
            {"without the slash", "/home/j/log", "/home/j/log/"},
            {"with the slash", "/home/j/log/", "/home/j/log/"},
            {"relative", "themes/plain", start + "/themes/plain/"},
            {"relative with the slash", "log/", start + "/log/"},
            {"the root", "/", "/"},
            {"empty: the start folder", "", ""},
            {"missing", std::nullopt, ""},
        },
        {{"DataBaseDirPath", &Settings::DataBaseDirPath}, {"StyleSheetDirPath", &Settings::StyleSheetDirPath}});
}

TEST_F(SettingsStore, ThumbImageWidthIsReadButNeverWritten) {
    // Stored as a DWORD, the type the load accepts for this width.
    Store("ThumbImageWidth", RegistryValue::Dword(200));
    Settings settings = Loaded();
    EXPECT_EQ(settings.ThumbImageWidth, 200);
    settings.ThumbImageWidth = 300;
    ASSERT_EQ(settings.Save(), 1);
    // The save leaves the stored 200 untouched even though the field was changed to 300.
    EXPECT_EQ(Stored("ThumbImageWidth")->dword, 200u);
}

TEST_F(SettingsStore, APlainStringPasswordIsReadAndStoredProtected) {
    // A plain string password is accepted on load, and the following save rewrites it as a
    // protected binary value.
    Store("FtpPassword", RegistryValue::String(kPassword));
    Settings settings = Loaded();
    EXPECT_TRUE(settings.FtpPassword == kPassword) << "the plain password was not read";

    ASSERT_EQ(settings.Save(), 1);
    EXPECT_EQ(Stored("FtpPassword")->type, RegistryType::Binary);
    // Checks every file under the temporary folders, not just the key file, for the clear
    // password.
    EXPECT_FALSE(AnyFileHolds(kPassword));
    EXPECT_TRUE(Loaded().FtpPassword == kPassword) << "the protected password was not read back";
}

TEST_F(SettingsStore, APasswordThatCannotBeUnprotectedLoadsEmpty) {
    Settings settings = Loaded();
    settings.FtpPassword = kPassword;
    ASSERT_EQ(settings.Save(), 1);
    // blob is the protected form of kPassword, and secret is the key it was made with. Both are
    // kept so the cases below can alter one and then restore them.
    const std::string blob = Stored("FtpPassword")->data;
    const std::string secret = ReadFile(folders_.keyFolder() / "protection.key");
    std::string altered = blob;
    // Flipping one bit in the last byte keeps the length but must make the blob unreadable.
    altered.back() ^= 0x10;
    const struct {
        const char* name;
        RegistryValue stored;
    } cases[] = {
        {"truncated", RegistryValue::Binary(blob.substr(0, blob.size() - 2))},
        {"altered", RegistryValue::Binary(altered)},
        {"a DWORD", RegistryValue::Dword(1234)},
        {"a plain string too long for its limit", RegistryValue::String(std::string(10000, 'p'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each stored value replaces the one before it, so each case loads with just that password
        // value.
        Store("FtpPassword", c.stored);
        EXPECT_TRUE(Loaded().FtpPassword.empty());
    }

    // The blob of another secret: another user, or the key copied to another machine.
    Store("FtpPassword", RegistryValue::Binary(blob));
    // Thirty-two bytes, the size of the key written after a damaged one (see the damaged-key
    // test), but not the key that made the blob.
    WriteFile(folders_.keyFolder() / "protection.key", std::string(32, '\x42'));
    EXPECT_TRUE(Loaded().FtpPassword.empty());
    WriteFile(folders_.keyFolder() / "protection.key", secret);
    // Restoring the real key makes the same blob load again, which shows the failure above came
    // from the key alone.
    EXPECT_TRUE(Loaded().FtpPassword == kPassword) << "the blob itself was damaged";
}

TEST_F(SettingsStore, ThePasswordIsNeverWrittenInClear) {
    Settings settings = Loaded();
    settings.FtpPassword = kPassword;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(settings.Save(), 1);
    const bool loaded = Loaded().FtpPassword == kPassword;
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(errors.find(kPassword), std::string::npos) << "the password went to standard error";
    EXPECT_FALSE(AnyFileHolds(kPassword));
    // Also checks that no file holds the Base64 form of the password.
    EXPECT_FALSE(AnyFileHolds(Base64(kPassword)));

    // When it cannot be protected it is not stored at all.
    std::filesystem::remove(folders_.keyFile());
    Loaded();
    WriteFile(folders_.keyFolder() / "protection.key", "damaged");
    EXPECT_EQ(settings.Save(), 1);
    EXPECT_EQ(Stored("FtpPassword"), std::nullopt);
    EXPECT_FALSE(AnyFileHolds(kPassword));
    EXPECT_FALSE(AnyFileHolds(Base64(kPassword)));
}

TEST_F(SettingsStore, SaveGivesZeroOnlyWhenTheKeyCannotBeFlushed) {
    Settings settings;
    // A Settings that was never loaded has no key to write into, so the save gives 0 and creates
    // no file.
    EXPECT_EQ(settings.Save(), 0) << "without a key, which only a load creates";
    EXPECT_FALSE(std::filesystem::exists(folders_.keyFile()));

    settings.Load();
    EXPECT_EQ(settings.Save(), 1);
    const std::string before = ReadFile(folders_.keyFile());
    settings.ImageWidth = 1024;
    {
        // As on a full disk.
        const testing::ScopedFileSizeLimit full(100);
        EXPECT_EQ(settings.Save(), 0);
    }
    EXPECT_EQ(ReadFile(folders_.keyFile()), before) << "the old file stays whole";
}

TEST_F(SettingsStore, AnUnreadableKeyFileGivesTheDefaultsAndIsKeptBeforeTheNextSave) {
    std::filesystem::create_directories(folders_.keyFolder());
    // The XML is cut off mid-attribute, so the file cannot be parsed. The ImageWidth of 800 in it
    // is not used, and the defaults load.
    const std::string damaged = "<key><value name=\"ImageWidth\" type=\"dword\">800</value><value name=\"Pixt";
    WriteFile(folders_.keyFile(), damaged);
    Settings settings = Loaded();
    ExpectSameStoredFields(settings, Settings());
    EXPECT_EQ(ReadFile(folders_.keyFile()), damaged) << "a load changes nothing";

    EXPECT_EQ(settings.Save(), 1);
    // The unreadable file is moved aside under its name plus ".unreadable-1" before the new file
    // is written with all sixteen values.
    EXPECT_EQ(ReadFile(folders_.keyFolder() / "registry.xml.unreadable-1"), damaged);
    EXPECT_EQ(StoredNames(), kSavedNames);
}

// A settings file that is a pipe once held the start for good, waiting for someone to
// write into it. It is read as an unreadable file: the defaults, and the pipe kept aside
// before the next save.
TEST_F(SettingsStore, ASettingsFileThatIsAPipeGivesTheDefaultsAtOnceAndIsKeptAside) {
    std::filesystem::create_directories(folders_.keyFolder());
    ASSERT_EQ(::mkfifo(folders_.keyFile().c_str(), 0600), 0);
    Settings settings;
    // FinishWithin fails the test after 60 seconds instead of letting it hang on a pipe with no
    // writer.
    FinishWithin(std::chrono::seconds(60), "loading settings from a pipe", [&] { EXPECT_EQ(settings.Load(), 1); });
    ExpectSameStoredFields(settings, Settings());

    settings.ImageWidth = 640;
    FinishWithin(std::chrono::seconds(60), "saving settings over a pipe", [&] { EXPECT_EQ(settings.Save(), 1); });
    // The pipe itself is moved aside, and a regular file takes its name. The reload then shows the
    // new ImageWidth of 640.
    EXPECT_TRUE(std::filesystem::is_fifo(folders_.keyFolder() / "registry.xml.unreadable-1"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folders_.keyFile()));
    EXPECT_EQ(Loaded().ImageWidth, 640);
}

// A damaged key would otherwise lose the password for good without a word: it could
// never be read again, and no later save could protect a new one.
TEST_F(SettingsStore, ADamagedProtectionKeyIsKeptAsideAndTheUserToldOnce) {
    Settings settings = Loaded();
    settings.FtpPassword = kPassword;
    ASSERT_EQ(settings.Save(), 1);
    const std::filesystem::path keyFile = folders_.keyFolder() / "protection.key";
    // The first 20 bytes of a working key make a key of the wrong size.
    const std::string truncated = ReadFile(keyFile).substr(0, 20);
    WriteFile(keyFile, truncated);

    testing::RecordedMessages boxes;
    EXPECT_TRUE(Loaded().FtpPassword.empty());
    const std::filesystem::path kept = folders_.keyFolder() / "protection.key.unusable-1";
    // The damaged key is kept under ".unusable-1", and a new 32-byte key with mode 0600 replaces
    // it. The old password cannot be read, so it loads empty.
    EXPECT_EQ(ReadFile(kept), truncated);
    EXPECT_EQ(ReadFile(keyFile).size(), 32u);
    EXPECT_EQ(ModeOf(keyFile), 0600u);
    ExpectToldOnceOfTheKeptKey(boxes, kept);

    // Told once; the password typed again is protected with the new key.
    Settings again = Loaded();
    // The second load finds the new key usable, so no second box is shown, and the password typed
    // again round-trips with that key.
    EXPECT_EQ(boxes.messages().size(), 1u);
    again.FtpPassword = "typed again";
    ASSERT_EQ(again.Save(), 1);
    EXPECT_EQ(Loaded().FtpPassword, "typed again");
    EXPECT_EQ(boxes.messages().size(), 1u);
}

// A key that others may read or have planted is treated as a damaged one: the box is
// the same, and the password is typed again.
TEST_F(SettingsStore, AnUntrustedProtectionKeyIsKeptAsideAndTheUserTold) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path& key)> spoil;
        // For the link case, the link itself is moved aside, not the file it points to, so the
        // kept path is still a link.
        bool keptIsLink;
    } cases[] = {
        {"a link",
         [](const std::filesystem::path& key) {
             const std::filesystem::path elsewhere = key.string() + "-elsewhere";
             std::filesystem::rename(key, elsewhere);
             std::filesystem::create_symlink(elsewhere, key);
         },
         true},
        {"readable by everyone",
         [](const std::filesystem::path& key) { std::filesystem::permissions(key, std::filesystem::perms(0644)); },
         false},
        // Opened as a file, it would hold the start until someone wrote into it.
        {"a pipe",
         [](const std::filesystem::path& key) {
             std::filesystem::remove(key);
             ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own temporary folders, so it starts without a key. Its paths are used
        // for the checks below.
        TempUserFolders folders;
        Settings settings = Loaded();
        settings.FtpPassword = kPassword;
        ASSERT_EQ(settings.Save(), 1);
        const std::filesystem::path keyFile = folders.keyFolder() / "protection.key";
        c.spoil(keyFile);

        testing::RecordedMessages boxes;
        // The pipe case would block if the key were opened as a file, so each load runs under a
        // 60-second watchdog.
        FinishWithin(std::chrono::seconds(60), c.name, [] { EXPECT_TRUE(Loaded().FtpPassword.empty()); });
        const std::filesystem::path kept = folders.keyFolder() / "protection.key.unusable-1";
        EXPECT_EQ(std::filesystem::is_symlink(kept), c.keptIsLink);
        // Whatever the spoiled key was, a new private regular file with mode 0600 takes its place,
        // and one warning box names where the old one was kept.
        EXPECT_FALSE(std::filesystem::is_symlink(keyFile));
        EXPECT_EQ(ModeOf(keyFile), 0600u);
        ExpectToldOnceOfTheKeptKey(boxes, kept);
    }
}

TEST_F(SettingsStore, AProgramFolderWithWiderRightsIsMadePrivate) {
    std::filesystem::create_directories(folders_.keyFolder());
    // Widens the config folder, the program folder and the key folder to 0755 before the first
    // load.
    for (const auto& folder : {folders_.config(), folders_.config() / "Brambleway", folders_.keyFolder()}) {
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
    }
    Settings settings = Loaded();
    // Only the key folder is narrowed back to 0700. The two folders above it keep 0755.
    EXPECT_EQ(ModeOf(folders_.keyFolder()), 0700u);
    EXPECT_EQ(ModeOf(folders_.config() / "Brambleway"), 0755u);
    EXPECT_EQ(ModeOf(folders_.config()), 0755u);
    EXPECT_EQ(settings.Save(), 1);
}

// A folder someone else made for us may hold settings chosen by them (a database
// folder, a theme) and would let them read what we write (the sealed password and its
// key): nothing is read from it or written into it, and the box says which folder.
TEST_F(SettingsStore, AProgramFolderOfAnotherUserIsNotUsedAndTheUserTold) {
    std::filesystem::create_directories(folders_.keyFolder());
    WriteFile(folders_.keyFile(), R"(<key><value name="DataBaseDirPath" type="string">/planted/</value></key>)");
    // Handing the folder to another user needs rights the test may not have; a non-empty reason
    // skips the test.
    if (const std::string reason = testing::GiveToAnotherUser(folders_.keyFolder()); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const std::string planted = ReadFile(folders_.keyFile());

    testing::RecordedMessages boxes;
    Settings settings = Loaded();
    // The planted DataBaseDirPath is not read, so the defaults load, and one warning box names the
    // folder with its final "/".
    ExpectSameStoredFields(settings, Settings());
    ASSERT_EQ(boxes.messages().size(), 1u);
    const Message box = boxes.messages()[0];
    EXPECT_NE(box.text.find(folders_.keyFolder().string() + "/"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("another user"), std::string::npos) << box.text;
    EXPECT_EQ(box.caption, "Pixtora");
    EXPECT_EQ(box.icon, MessageIcon::Warning);

    settings.FtpPassword = kPassword;
    // The save gives 0 and writes nothing into the folder. The planted file is unchanged, and it
    // is still the folder's only entry.
    EXPECT_EQ(settings.Save(), 0);
    EXPECT_EQ(ReadFile(folders_.keyFile()), planted);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folders_.keyFolder()), {}), 1)
        << "nothing is written into it";
    EXPECT_EQ(boxes.messages().size(), 1u) << "told once, at the start";
}

}  // namespace
}  // namespace pixtora
