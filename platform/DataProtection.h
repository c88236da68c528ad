#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pixtora {

// Turns data into a blob that only the current user on this machine can turn back: it
// is sealed with a key made from a random 32-byte secret, kept in a file of mode 0600
// beside the program's key file (made on first use), and the machine's id. No value
// when the secret cannot be read or made, or cannot be trusted (see
// RenewUnusableSecret), or when the folder of the key belongs to another user.
std::optional<std::string> ProtectData(std::string_view data);

// When the user's secret file exists but cannot be used (it cannot be read or has the
// wrong size), or cannot be trusted (it is a symbolic link, no regular file, another
// user's, or of another mode than 0600), keeps it beside itself as
// "protection.key.unusable-<n>" and makes a new secret, so that what is protected from
// now on can be turned back again; what the old secret protected is lost. Gives the
// path the old file was kept under; no value when the secret is usable or missing, or
// when the file could not be kept aside.
std::optional<std::string> RenewUnusableSecret();

// Turns a blob made by ProtectData back into its data. No value when it cannot be
// unprotected: it was made with another secret or on another machine, or it is
// truncated or altered.
std::optional<std::string> UnprotectData(std::string_view blob);

}  // namespace pixtora
