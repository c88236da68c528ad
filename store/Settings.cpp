#include "store/Settings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <locale.h>
#include <optional>

#include "platform/DataProtection.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/UserFolders.h"
#include "store/Errors.h"

namespace pixtora {
namespace {

// Size limits of the stored texts, in characters including the terminating null.
constexpr std::size_t kDateLimit = 4000;
constexpr std::size_t kPathLimit = 260;
constexpr std::size_t kTextLimit = 10000;
constexpr std::size_t kDescriptionLimit = 20000;
// DWORD reads take no text, so they need no room for one.
constexpr std::size_t kNoText = 0;

std::optional<std::string> ReadString(const RegistryKey& key, const char* name, std::size_t limit) {
    auto value = key.QueryValue(name, limit);
    if (!value || !IsStringType(value->type)) return std::nullopt;
    return std::move(value->data);
}

void ReadStringInto(const RegistryKey& key, const char* name, std::size_t limit, std::string& field) {
    if (auto text = ReadString(key, name, limit)) field = std::move(*text);
}

void ReadDwordInto(const RegistryKey& key, const char* name, std::int32_t& field) {
    const auto value = key.QueryValue(name, kNoText);
    if (value && value->type == RegistryType::Dword) field = static_cast<std::int32_t>(value->dword);
}

// The stored date: 0 for the empty text, a field out of range or a time that cannot be
// represented, so that a damaged value never stops the program from starting.
CTime ReadEarliestNotPublished(const std::string& text) {
    if (text.empty()) return 0;
    try {
        return ParseDateTime(text);
    } catch (const TimeConversionError&) {
        return 0;
    }
}

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the decimal number that begins the text (after white space, with an
// optional sign, decimal point and exponent), read the same in every locale; 0 when
// no finite number begins it.
double ReadSigma(const std::string& text) {
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    std::size_t start = 0;
    while (start < text.size() && IsCSpace(text[start])) ++start;
    std::size_t digits = start;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
    const char* number = text.c_str() + digits;
    const bool decimal = IsDigit(number[0]) || (number[0] == '.' && IsDigit(number[1]));
    // Only decimal numbers count: no infinity, NaN or hexadecimal forms.
    if (!decimal || cLocale == nullptr) return 0.0;
    if (number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) return text[start] == '-' ? -0.0 : 0.0;
    // A number too large for a double reads as infinity, which is no sigma either.
    const double sigma = ::strtod_l(text.c_str() + start, nullptr, cLocale);
    return std::isfinite(sigma) ? sigma : 0.0;
}

// The sigma as "%1.2f" writes it in the C locale: two decimals, no leading blanks.
std::string SigmaText(double sigma) {
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, sigma, std::chars_format::fixed, 2);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

RegistryValue Dword(std::int32_t number) { return RegistryValue::Dword(static_cast<std::uint32_t>(number)); }

// The stored form of EarliestNotPublished: its date text, or empty for 0.
RegistryValue EarliestNotPublishedValue(CTime earliest) {
    return RegistryValue::String(earliest == 0 ? std::string() : DateTimeText(earliest));
}

// Gives a non-empty local folder its absolute form ending in "/", as the settings sheet
// stores a chosen folder; names are joined to it, and a theme's files are told apart by
// where they lie. A relative folder is taken from the folder the program started in,
// which every relative path names for the whole run and where the log is kept until a
// database folder is chosen. An empty one stays empty: it stands for that start folder.
void MakeAbsoluteFolder(std::string& folder) {
    if (folder.empty()) return;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (!error) folder = absolute.string();
    EndWithSlash(folder);
}

int FlushAndClose(RegistryKey& key) {
    const bool flushed = key.Flush();
    key.Close();
    return flushed ? 1 : 0;
}

}  // namespace

void EndWithSlash(std::string& text) {
    if (!text.empty() && text.back() != '/') text += '/';
}

Settings::Settings() : OutputDirPath(UserOutputFolder()) {}

int Settings::Load() {
    RegistryKey key = RegistryKey::OpenCurrentUser(kProgramKey, KeyOpening::CreateWhenMissing);
    // Settings in another user's folder could have been chosen by them, and what is
    // saved there would be theirs to read: the folder is not used, and the user told.
    if (const auto folder = CurrentUserKeyFolder(kProgramKey);
        !key.isOpen() && folder && PrepareOwnFolder(*folder, false) == OwnFolder::Foreign) {
        ShowMessage("The settings folder " + *folder +
                        " belongs to another user, so Pixtora neither reads its settings from it nor saves them "
                        "there, and starts with the default settings. Please move that folder aside; Pixtora then "
                        "makes a new one of yours.",
                    "Pixtora", MessageIcon::Warning);
    }

    const auto earliest = ReadString(key, "EarliestNotPublished", kDateLimit);
    EarliestNotPublished = earliest ? ReadEarliestNotPublished(*earliest) : 0;
    const auto sigma = ReadString(key, "SharpenSigma", kPathLimit);
    SharpenSigma = sigma ? ReadSigma(*sigma) : 0.6;
    ReadStringInto(key, "StyleSheetDirPath", kPathLimit, StyleSheetDirPath);
    ReadStringInto(key, "DataBaseDirPath", kPathLimit, DataBaseDirPath);
    ReadStringInto(key, "PixtoraTitle", kTextLimit, PixtoraTitle);
    ReadStringInto(key, "DateFormat", kTextLimit, DateFormat);
    ReadStringInto(key, "PixtoraURL", kTextLimit, PixtoraURL);
    ReadStringInto(key, "FtpName", kTextLimit, FtpName);
    ReadStringInto(key, "FtpUser", kTextLimit, FtpUser);
    ReadStringInto(key, "FtpDir", kTextLimit, FtpDir);
    ReadStringInto(key, "PixtoraDescription", kDescriptionLimit, PixtoraDescription);
    // Names are joined to these; an older version or a hand-edited key may have left out
    // the "/" that the settings sheet adds.
    EndWithSlash(FtpDir);
    EndWithSlash(PixtoraURL);
    MakeAbsoluteFolder(DataBaseDirPath);
    MakeAbsoluteFolder(StyleSheetDirPath);

    // The password is stored protected; a plain string is the form an older key may
    // still hold it in.
    const auto password = key.QueryValue("FtpPassword", kTextLimit);
    const std::optional<std::string> keptSecret = RenewUnusableSecret();
    if (keptSecret && password && password->type == RegistryType::Binary) {
        ShowMessage("The key that protects the stored FTP password could not be used, so the password cannot be "
                    "read. A new key has been made and the old one kept as " +
                        *keptSecret + ". Please type the FTP password again in the settings.",
                    "Pixtora", MessageIcon::Warning);
    }
    if (password) {
        if (password->type == RegistryType::Binary) {
            if (auto clear = UnprotectData(password->data)) FtpPassword = std::move(*clear);
        } else if (IsStringType(password->type)) {
            FtpPassword = password->data;
        }
    }

    ReadDwordInto(key, "DefaultCompressionQuality", DefaultCompressionQuality);
    ReadDwordInto(key, "FtpPort", FtpPort);
    ReadDwordInto(key, "ImageWidth", ImageWidth);
    ReadDwordInto(key, "ThumbImageWidth", ThumbImageWidth);
    ReadDwordInto(key, "NewTheme", NewTheme);
    return 1;
}

int Settings::Save() {
    RegistryKey key = RegistryKey::OpenCurrentUser(kProgramKey, KeyOpening::Existing);
    key.SetValue("EarliestNotPublished", EarliestNotPublishedValue(EarliestNotPublished));
    key.SetValue("DataBaseDirPath", RegistryValue::String(DataBaseDirPath));
    key.SetValue("StyleSheetDirPath", RegistryValue::String(StyleSheetDirPath));
    key.SetValue("ImageWidth", Dword(ImageWidth));
    key.SetValue("DefaultCompressionQuality", Dword(DefaultCompressionQuality));
    key.SetValue("PixtoraTitle", RegistryValue::String(PixtoraTitle));
    key.SetValue("DateFormat", RegistryValue::String(DateFormat));
    key.SetValue("PixtoraURL", RegistryValue::String(PixtoraURL));
    key.SetValue("PixtoraDescription", RegistryValue::String(PixtoraDescription));
    key.SetValue("FtpName", RegistryValue::String(FtpName));
    key.SetValue("FtpUser", RegistryValue::String(FtpUser));
    // Never stored in clear: when it cannot be protected, the stored value stays as it is.
    if (auto protectedPassword = ProtectData(FtpPassword)) {
        key.SetValue("FtpPassword", RegistryValue::Binary(std::move(*protectedPassword)));
    }
    key.SetValue("FtpDir", RegistryValue::String(FtpDir));
    key.SetValue("FtpPort", Dword(FtpPort));
    key.SetValue("NewTheme", Dword(NewTheme));
    key.SetValue("SharpenSigma", RegistryValue::String(SigmaText(SharpenSigma)));
    return FlushAndClose(key);
}

int Settings::SavePublishMarks() {
    RegistryKey key = RegistryKey::OpenCurrentUser(kProgramKey, KeyOpening::Existing);
    key.SetValue("EarliestNotPublished", EarliestNotPublishedValue(EarliestNotPublished));
    key.SetValue("NewTheme", Dword(NewTheme));
    return FlushAndClose(key);
}

}  // namespace pixtora
