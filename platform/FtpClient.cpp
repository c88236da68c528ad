#include "platform/FtpClient.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

namespace pixtora {

struct FtpClient::Request {
    // Null for a request that sends only commands: it changes into the URL's folder,
    // then sends the commands that follow.
    std::FILE* upload = nullptr;
    curl_off_t uploadSize = 0;
    // Raw commands sent last; a leading "*" keeps the request from failing on them.
    curl_slist* commands = nullptr;
};

namespace {

void InitialiseCurlOnce() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)result;
}

CURL* Curl(void* handle) { return static_cast<CURL*>(handle); }

// Nothing is downloaded; whatever curl hands over is dropped.
size_t DiscardData(char*, size_t size, size_t count, void*) { return size * count; }

bool HasLineBreakOrNull(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string Escape(CURL* curl, const std::string& part) {
    char* escaped = curl_easy_escape(curl, part.data(), static_cast<int>(part.size()));
    std::string result = escaped ? escaped : "";
    curl_free(escaped);
    return result;
}

// The server address as a URL without a path, or empty when the name is not a host
// name or address.
std::string ServerUrl(const std::string& host, int port) {
    if (host.empty() || HasLineBreakOrNull(host)) return {};
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    const std::string hostPart =
        host.find(':') != std::string::npos && host.front() != '[' ? "[" + host + "]" : host;
    const std::string portPart = std::to_string(port);
    char* text = nullptr;
    if (!url || curl_url_set(url.get(), CURLUPART_SCHEME, "ftp", 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, hostPart.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PORT, portPart.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PATH, "/", 0) != CURLUE_OK ||
        curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK)
        return {};
    std::string result = text;
    curl_free(text);
    return result;
}

}  // namespace

FtpClient::FtpClient(FtpTimeouts timeouts) : timeouts_(timeouts) {
    static_assert(sizeof(errorBuffer_) >= CURL_ERROR_SIZE);
    InitialiseCurlOnce();
}

FtpClient::~FtpClient() { Close(); }

bool FtpClient::Connect(const std::string& host, int port, const std::string& user,
                        const std::string& password) {
    Close();
    const std::string what = "Cannot log on to " + host + " port " + std::to_string(port);
    if (port < 1 || port > 65535) return Fail(what + ": the port is out of range");
    const std::string serverUrl = ServerUrl(host, port);
    if (serverUrl.empty()) return Fail(what + ": not a server name");

    CURL* curl = curl_easy_init();
    if (!curl) return Fail(what + ": out of memory");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer_.data());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Pixtora");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    // Active mode: the server connects back to the address of the control connection.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeouts_.connect.count()));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>(timeouts_.response.count()));
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS,
                     static_cast<long>(timeouts_.response.count() * 1000));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeouts_.stall.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardData);
    handle_ = curl;
    serverUrl_ = serverUrl;

    // A request on the server's root sends no folder change: it only connects and logs on.
    if (!Perform(serverUrl_, Request{}, what)) {
        Close();
        return false;
    }
    char* entryPath = nullptr;
    curl_easy_getinfo(curl, CURLINFO_FTP_ENTRY_PATH, &entryPath);
    logonDirectory_ = "/";
    if (entryPath && entryPath[0] == '/') Resolve(entryPath, logonDirectory_);
    currentDirectory_ = logonDirectory_;
    return true;
}

void FtpClient::Close() {
    if (handle_) curl_easy_cleanup(Curl(handle_));
    handle_ = nullptr;
    serverUrl_.clear();
    logonDirectory_.clear();
    currentDirectory_.clear();
}

bool FtpClient::CreateDirectory(const std::string& path) {
    std::string folder;
    if (!Resolve(path, folder)) return false;
    const std::string what = "Cannot create the folder " + folder;
    if (!handle_) return Fail(what + ": not connected");
    // MKD is sent after curl's own folder changes, so the last answer is the one to MKD,
    // and with "*" a refusal is only that answer, not a failed request.
    const std::string command =
        "*MKD " + (folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder);
    Request request;
    request.commands = curl_slist_append(nullptr, command.c_str());
    const bool sent = request.commands && Perform(serverUrl_, request, what);
    curl_slist_free_all(request.commands);
    if (!sent) return false;
    long answer = 0;
    curl_easy_getinfo(Curl(handle_), CURLINFO_RESPONSE_CODE, &answer);
    if (answer / 100 != 2) return Fail(what + ": the server answered " + std::to_string(answer));
    return true;
}

bool FtpClient::SetCurrentDirectory(const std::string& path) {
    std::string folder;
    if (!Resolve(path, folder)) return false;
    const std::string what = "Cannot enter the folder " + folder;
    if (!handle_) return Fail(what + ": not connected");
    // Requesting the folder's URL without a body makes curl change into it, nothing more.
    if (!Perform(UrlOf(folder), Request{}, what)) return false;
    currentDirectory_ = folder;
    return true;
}

bool FtpClient::PutFile(const std::string& localPath, const std::string& name) {
    const std::string what = "Cannot store " + currentDirectory_ + name;
    if (!handle_) return Fail(what + ": not connected");
    if (name.empty() || name.find('/') != std::string::npos || HasLineBreakOrNull(name))
        return Fail(what + ": not a file name");
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(localPath.c_str(), "rb"),
                                                            std::fclose);
    if (!file) {
        const int error = errno;
        return Fail(what + ": cannot read " + localPath + ": " + std::strerror(error));
    }
    struct stat status {};
    if (fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode))
        return Fail(what + ": " + localPath + " is not a file");
    Request request;
    request.upload = file.get();
    request.uploadSize = status.st_size;
    return Perform(UrlOf(currentDirectory_) + Escape(Curl(handle_), name), request, what);
}

bool FtpClient::Perform(const std::string& url, const Request& request,
                        const std::string& what) {
    CURL* curl = Curl(handle_);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, request.commands);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, request.upload ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_NOBODY, request.upload ? 0L : 1L);
    curl_easy_setopt(curl, CURLOPT_READDATA, request.upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, request.upload ? request.uploadSize : -1);
    errorBuffer_[0] = '\0';
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
    if (result == CURLE_OK) return true;
    std::string text = what + ": " + curl_easy_strerror(result);
    if (errorBuffer_[0]) text += std::string(" (") + errorBuffer_.data() + ")";
    return Fail(text);
}

bool FtpClient::Fail(const std::string& text) {
    lastError_ = text;
    return false;
}

bool FtpClient::Resolve(const std::string& path, std::string& absolute) {
    if (HasLineBreakOrNull(path)) return Fail("A server path holds a line break");
    std::istringstream parts((path.starts_with('/') ? std::string() : logonDirectory_) + "/" +
                             path);
    std::string result = "/";
    for (std::string part; std::getline(parts, part, '/');)
        if (!part.empty() && part != ".") result += part + "/";
    absolute = result;
    return true;
}

std::string FtpClient::UrlOf(const std::string& absolutePath) const {
    // "%2F" starts the path at the server's root instead of the logon folder.
    std::string url = serverUrl_ + (absolutePath == "/" ? "%2F/" : "%2F");
    std::istringstream parts(absolutePath);
    for (std::string part; std::getline(parts, part, '/');)
        if (!part.empty()) url += Escape(Curl(handle_), part) + "/";
    return url;
}

}  // namespace pixtora
