#include "platform/DataProtection.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/ReadableFile.h"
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
// Only the user may read and write the secret.
constexpr mode_t kSecretFileMode = 0600;

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes a key when it goes.
struct WipedKey {
    Key bytes{};
    ~WipedKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

std::string MachineId() {
    std::string id = ReadableFile::Open(kMachineIdFile).ReadAll().value_or("");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

// Serialises making, reading and renewing the secret, so that two threads never make
// two secrets.
std::mutex& SecretLock() {
    static std::mutex lock;
    return lock;
}

// The path of the user's secret file, once its folder is ready for use (made first when
// create allows); no value when the folder is missing or another user's.
std::optional<std::string> SecretFile(bool create) {
    const auto folder = CurrentUserKeyFolder(kProgramKey);
    if (!folder || PrepareOwnFolder(*folder, create) != OwnFolder::Usable) return std::nullopt;
    return *folder + kSecretFileName;
}

// What lies where the secret file should be.
enum class SecretFileState { Missing, Unusable, Usable };

// Reads the secret from the file at path. Only a regular file of the user's that no one
// else may read or write, reached without a link, holding exactly the secret's bytes,
// is usable: any other could be known to others or planted by them. It is opened
// without following a link or waiting on a special file, and checked as opened.
SecretFileState ReadSecretFile(const std::string& path, WipedKey& secret) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? SecretFileState::Missing : SecretFileState::Unusable;
    struct stat info {};
    bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                  (info.st_mode & 07777) == kSecretFileMode && info.st_size == static_cast<off_t>(secret.bytes.size());
    if (usable) {
        // One byte more than the secret, to see a file that grew since it was looked at.
        std::array<unsigned char, sizeof(Key) + 1> bytes{};
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t read = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (read < 0 && errno == EINTR) continue;
            if (read <= 0) break;
            got += static_cast<std::size_t>(read);
        }
        usable = got == secret.bytes.size();
        if (usable) std::copy_n(bytes.begin(), secret.bytes.size(), secret.bytes.begin());
        sodium_memzero(bytes.data(), bytes.size());
    }
    ::close(fd);
    return usable ? SecretFileState::Usable : SecretFileState::Unusable;
}

// Makes a new random secret at path, unless another process has just made one: then
// that one counts.
void MakeSecret(const std::string& path) {
    WipedKey made;
    randombytes_buf(made.bytes.data(), made.bytes.size());
    WriteNewFile(path, std::string_view(reinterpret_cast<const char*>(made.bytes.data()), made.bytes.size()),
                 kSecretFileMode);
}

// Reads the user's secret, making it first when create allows and there is none.
bool ReadSecret(bool create, WipedKey& secret) {
    std::lock_guard lock(SecretLock());
    const auto path = SecretFile(create);
    if (!path) return false;
    SecretFileState state = ReadSecretFile(*path, secret);
    if (state == SecretFileState::Missing && create) {
        MakeSecret(*path);
        state = ReadSecretFile(*path, secret);
    }
    return state == SecretFileState::Usable;
}

// Gives the file at path the first free name "<path>.unusable-<n>" beside it; the name
// it got, or no value when it could not be moved.
std::optional<std::string> KeepAside(const std::string& path) {
    for (int n = 1; n <= kMaxKeptSecrets; ++n) {
        const std::string kept = path + ".unusable-" + std::to_string(n);
        if (MoveWithoutReplacing(path, kept)) return kept;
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
    const auto path = SecretFile(false);
    WipedKey secret;
    if (!path || ReadSecretFile(*path, secret) != SecretFileState::Unusable) return std::nullopt;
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
