#include "platform/DataProtection.h"

#include <array>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sodium.h>

#include "platform/AtomicFile.h"
#include "platform/Registry.h"
#include "platform/UserFolders.h"

namespace pixtora {
namespace {

constexpr const char* kSecretFileName = "protection.key";
constexpr const char* kMachineIdFile = "/etc/machine-id";
// Binds the derived key to this one use.
constexpr std::string_view kContext = "Pixtora data protection 1";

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

// Reads the user's secret, making it first when create allows and there is none. The
// lock keeps two threads from making two secrets.
bool ReadSecret(bool create, WipedKey& secret) {
    static std::mutex making;
    std::lock_guard lock(making);
    const auto folder = CurrentUserKeyFolder(kProgramKey);
    if (!folder) return false;
    const std::string path = *folder + kSecretFileName;
    auto bytes = ReadWholeFile(path);
    if (!bytes && create) {
        WipedKey made;
        randombytes_buf(made.bytes.data(), made.bytes.size());
        const std::string_view madeBytes(reinterpret_cast<const char*>(made.bytes.data()), made.bytes.size());
        // Another process may have made one meanwhile: then that one counts.
        if (MakePrivateFolders(*folder)) WriteNewFile(path, madeBytes, 0600);
        bytes = ReadWholeFile(path);
    }
    if (!bytes || bytes->size() != secret.bytes.size()) {
        if (bytes) sodium_memzero(bytes->data(), bytes->size());
        return false;
    }
    std::copy(bytes->begin(), bytes->end(), secret.bytes.begin());
    sodium_memzero(bytes->data(), bytes->size());
    return true;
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
