#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/RegistryValue.h"
#include "platform/xml/XmlDocument.h"

namespace pixtora {

// The program's own key under the current user.
inline constexpr std::string_view kProgramKey = "Software\\Brambleway\\Pixtora";

// The folder, ending in "/", that holds the file of a key of the current user: the key
// "Software\A\B" lies in UserConfigFolder() + "A/B/". No value for a key outside
// "Software\" or with an empty, "." or ".." part.
std::optional<std::string> CurrentUserKeyFolder(std::string_view keyPath);

// Whether opening a key may create it.
enum class KeyOpening { Existing, CreateWhenMissing };

// A handle on a key of the current user's registry. The key is the file registry.xml
// in the key's folder, mode 0600 in a folder private to the user (see PrepareOwnFolder).
// Writes are visible through the handle at once and reach the file on Flush or Close;
// the file is always replaced whole, and writes of handles open at the same time are
// merged value by value.
class RegistryKey {
public:
    // A closed handle.
    RegistryKey() = default;
    RegistryKey(RegistryKey&& other) noexcept;
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    // Closes the handle (see Close).
    ~RegistryKey();

    // Opens a key of the current user; a missing key is created empty when opening
    // allows it. The handle stays closed when the key cannot be opened or created, and
    // when its folder belongs to another user. A key file that cannot be read opens as
    // an empty key, and the first flush keeps it under a new name beside it before
    // replacing it.
    static RegistryKey OpenCurrentUser(std::string_view keyPath, KeyOpening opening);

    // True when the key was opened.
    bool isOpen() const { return open_; }

    // Reads a value with its type. A string value (plain or expandable, taken as it is)
    // must fit maxChars characters, its terminating null included, counted as Unicode
    // code points; DWORDs and binary data are read whole. No value when the handle is
    // closed, the value is missing or unreadable, or a string does not fit.
    std::optional<RegistryValue> QueryValue(std::string_view name, std::size_t maxChars) const;

    // Writes a value with its type, replacing a value of the same name whatever its
    // type. False when the handle is closed or the name is not text.
    bool SetValue(std::string_view name, const RegistryValue& value);

    // Writes the handle's values to the file; false when the file cannot be replaced
    // (the old file then stays whole) or the handle is closed.
    bool Flush();

    // Writes what is not flushed yet (ignoring failure) and closes the handle.
    void Close();

private:
    std::string file_;
    bool open_ = false;
    // The key as it was read, with this handle's writes applied.
    XmlDocument key_;
    // This handle's writes that have not reached the file yet, oldest first.
    std::vector<std::pair<std::string, RegistryValue>> unflushed_;
};

}  // namespace pixtora
