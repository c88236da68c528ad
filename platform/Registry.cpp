#include "platform/Registry.h"

#include <sys/stat.h>

#include <mutex>

#include "platform/AtomicFile.h"
#include "platform/ReadableFile.h"
#include "platform/UserFolders.h"
#include "platform/xml/Utf8.h"

namespace pixtora {
namespace {

constexpr std::string_view kSoftware = "Software\\";
constexpr const char* kKeyFileName = "registry.xml";
constexpr const char* kRootName = "key";
constexpr const char* kValueName = "value";
constexpr const char* kEmptyKey = "<key/>";
constexpr mode_t kKeyFileMode = 0600;
// How many kept copies of unreadable key files may lie beside one key file.
constexpr int kMaxKeptCopies = 1000;

// Serialises creating and replacing key files within the process, so that no flush
// loses the values another one has just written.
std::mutex& KeyFileLock() {
    static std::mutex lock;
    return lock;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Loads a key file; false when it cannot be read or does not hold a key.
bool LoadKey(const std::string& file, XmlDocument& key) {
    return key.load(file) && key.documentElement().name() == kRootName;
}

XmlDocument EmptyKey() {
    XmlDocument key;
    key.loadXml(kEmptyKey);
    return key;
}

XmlNode FindValue(const XmlDocument& key, std::string_view name) {
    for (XmlNode node = key.documentElement().firstChild(); node; node = node.nextSibling()) {
        if (node.name() == kValueName && node.attribute("name") == name) return node;
    }
    return {};
}

void PutValue(const XmlDocument& key, std::string_view name, const RegistryValue& value) {
    XmlNode element = MakeValueElement(key, name, value);
    XmlNode root = key.documentElement();
    if (XmlNode old = FindValue(key, name)) {
        root.replaceChild(element, old);
    } else {
        root.appendChild(element);
    }
}

// Keeps an unreadable key file under the first free name "<file>.unreadable-<n>", so
// that replacing it loses nothing: a copy of its bytes, or the file itself when it is no
// regular file (a pipe or a device, which is never read). False when it could not be
// kept.
bool KeepUnreadableFile(const std::string& file) {
    struct stat info {};
    const bool regular = ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    std::optional<std::string> bytes;
    if (regular) {
        bytes = ReadableFile::Open(file).ReadAll();
        if (!bytes) return false;
    }
    for (int n = 1; n <= kMaxKeptCopies; ++n) {
        const std::string copy = file + ".unreadable-" + std::to_string(n);
        if (Exists(copy)) continue;
        if (bytes ? WriteNewFile(copy, *bytes, kKeyFileMode) : MoveWithoutReplacing(file, copy)) return true;
        if (!Exists(copy)) return false;
    }
    return false;
}

}  // namespace

std::optional<std::string> CurrentUserKeyFolder(std::string_view keyPath) {
    if (!keyPath.starts_with(kSoftware)) return std::nullopt;
    keyPath.remove_prefix(kSoftware.size());
    std::string folder = UserConfigFolder();
    while (true) {
        const std::size_t separator = keyPath.find('\\');
        const std::string_view part = keyPath.substr(0, separator);
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string_view::npos ||
            part.find('\0') != std::string_view::npos) {
            return std::nullopt;
        }
        folder.append(part).append("/");
        if (separator == std::string_view::npos) return folder;
        keyPath.remove_prefix(separator + 1);
    }
}

RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : file_(std::move(other.file_)),
      open_(std::exchange(other.open_, false)),
      key_(std::move(other.key_)),
      unflushed_(std::move(other.unflushed_)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    if (this != &other) {
        Close();
        file_ = std::move(other.file_);
        open_ = std::exchange(other.open_, false);
        key_ = std::move(other.key_);
        unflushed_ = std::move(other.unflushed_);
    }
    return *this;
}

RegistryKey::~RegistryKey() { Close(); }

RegistryKey RegistryKey::OpenCurrentUser(std::string_view keyPath, KeyOpening opening) {
    RegistryKey handle;
    const auto folder = CurrentUserKeyFolder(keyPath);
    const bool create = opening == KeyOpening::CreateWhenMissing;
    if (!folder || PrepareOwnFolder(*folder, create) != OwnFolder::Usable) return handle;
    const std::string file = *folder + kKeyFileName;
    {
        std::lock_guard lock(KeyFileLock());
        if (!Exists(file)) {
            if (!create || !WriteFileAtomically(file, kEmptyKey, kKeyFileMode)) return handle;
        }
        if (!LoadKey(file, handle.key_)) handle.key_ = EmptyKey();
    }
    handle.file_ = file;
    handle.open_ = true;
    return handle;
}

std::optional<RegistryValue> RegistryKey::QueryValue(std::string_view name, std::size_t maxChars) const {
    if (!open_) return std::nullopt;
    const XmlNode element = FindValue(key_, name);
    if (!element) return std::nullopt;
    auto value = ReadValueElement(element);
    if (value && IsStringType(value->type) && CodePointCount(value->data) + 1 > maxChars) return std::nullopt;
    return value;
}

bool RegistryKey::SetValue(std::string_view name, const RegistryValue& value) {
    if (!open_ || !IsXmlText(name)) return false;
    PutValue(key_, name, value);
    unflushed_.emplace_back(name, value);
    return true;
}

bool RegistryKey::Flush() {
    if (!open_) return false;
    if (unflushed_.empty()) return true;
    std::lock_guard lock(KeyFileLock());
    // Start from the file as it is now, so that the writes of other handles stay.
    XmlDocument current;
    if (!LoadKey(file_, current)) {
        if (Exists(file_) && !KeepUnreadableFile(file_)) return false;
        current = EmptyKey();
    }
    for (const auto& [name, value] : unflushed_) PutValue(current, name, value);
    if (!WriteFileAtomically(file_, current.xml(), kKeyFileMode)) return false;
    unflushed_.clear();
    return true;
}

void RegistryKey::Close() {
    if (!open_) return;
    Flush();
    open_ = false;
    unflushed_.clear();
}

}  // namespace pixtora
