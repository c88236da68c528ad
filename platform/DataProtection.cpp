#include "platform/DataProtection.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/Registry.h"
#include "platform/UserFolders.h"

namespace pixtora {
namespace {

constexpr const char* kSecretFileName = "protection.key";
constexpr const char* kMachineIdFile = "/etc/machine-id";
// Binds the derived key to this one use.
constexpr std::string_view kContext = "Pixtora data protection 1";
// How many unusable secret files may be kept beside the secret.
constexpr int kMaxKeptSecrets = 1000;

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes a key when it goes.
struct WipedKey {
    Key bytes{};
    ~WipedKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return bytes;
}

std::string MachineId() {
    std::string id = ReadWholeFile(kMachineIdFile).value_or("");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

// Serialises making, reading and renewing the secret, so that two threads never make
// two secrets.
std::mutex& SecretLock() {
    static std::mutex lock;
    return lock;
}

std::optional<std::string> SecretFile() {
    const auto folder = CurrentUserKeyFolder(kProgramKey);
    if (!folder) return std::nullopt;
    return *folder + kSecretFileName;
}

// Makes a new random secret at path, unless another process has just made one: then
// that one counts.
void MakeSecret(const std::string& path) {
    WipedKey made;
    randombytes_buf(made.bytes.data(), made.bytes.size());
    const std::string_view madeBytes(reinterpret_cast<const char*>(made.bytes.data()), made.bytes.size());
    if (MakePrivateFolders(std::filesystem::path(path).parent_path().string() + "/")) {
        WriteNewFile(path, madeBytes, 0600);
    }
}

// Reads the user's secret, making it first when create allows and there is none.
bool ReadSecret(bool create, WipedKey& secret) {
    std::lock_guard lock(SecretLock());
    const auto path = SecretFile();
    if (!path) return false;
    auto bytes = ReadWholeFile(*path);
    if (!bytes && create) {
        MakeSecret(*path);
        bytes = ReadWholeFile(*path);
    }
    if (!bytes || bytes->size() != secret.bytes.size()) {
        if (bytes) sodium_memzero(bytes->data(), bytes->size());
        return false;
    }
    std::copy(bytes->begin(), bytes->end(), secret.bytes.begin());
    sodium_memzero(bytes->data(), bytes->size());
    return true;
}

// Gives the file at path the first free name "<path>.unusable-<n>" beside it; the name
// it got, or no value when it could not be moved.
std::optional<std::string> KeepAside(const std::string& path) {
    for (int n = 1; n <= kMaxKeptSecrets; ++n) {
        const std::string kept = path + ".unusable-" + std::to_string(n);
        // link, unlike rename, never replaces a file kept earlier.
        if (::link(path.c_str(), kept.c_str()) == 0) {
            ::unlink(path.c_str());
            return kept;
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// The sealing key: the user's secret mixed with the machine's id.
bool SealingKey(bool create, WipedKey& key) {
    if (sodium_init() < 0) return false;
    WipedKey secret;
    if (!ReadSecret(create, secret)) return false;
    const std::string message = std::string(kContext) + '\0' + MachineId();
    return crypto_generichash(key.bytes.data(), key.bytes.size(), reinterpret_cast<const unsigned char*>(message.data()),
                              message.size(), secret.bytes.data(), secret.bytes.size()) == 0;
}

}  // namespace

std::optional<std::string> RenewUnusableSecret() {
    if (sodium_init() < 0) return std::nullopt;
    std::lock_guard lock(SecretLock());
    const auto path = SecretFile();
    struct stat info {};
    if (!path || ::lstat(path->c_str(), &info) != 0) return std::nullopt;
    auto bytes = ReadWholeFile(*path);
    const bool usable = bytes && bytes->size() == crypto_secretbox_KEYBYTES;
    if (bytes) sodium_memzero(bytes->data(), bytes->size());
    if (usable) return std::nullopt;
    auto kept = KeepAside(*path);
    if (kept) MakeSecret(*path);
    return kept;
}

std::optional<std::string> ProtectData(std::string_view data) {
    WipedKey key;
    if (!SealingKey(true, key)) return std::nullopt;
    // The blob: a random nonce, then the sealed data with its authentication tag.
    std::string blob(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + data.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(blob.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    if (crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(data.data()),
                              data.size(), nonce, key.bytes.data()) != 0) {
        return std::nullopt;
    }
    return blob;
}

std::optional<std::string> UnprotectData(std::string_view blob) {
    if (blob.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
    WipedKey key;
    if (!SealingKey(false, key)) return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(blob.data());
    const std::size_t sealedSize = blob.size() - crypto_secretbox_NONCEBYTES;
    std::string data(sealedSize - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(data.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   sealedSize, nonce, key.bytes.data()) != 0) {
        return std::nullopt;
    }
    return data;
}

}  // namespace pixtora
