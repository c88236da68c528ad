#include "platform/FtpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <sstream>

namespace pixtora {

struct FtpClient::Request {
    // Null for a request that sends only commands.
    std::FILE* upload = nullptr;
    curl_off_t uploadSize = 0;
    // Raw commands sent before anything else of the request (a request on the root
    // sends nothing else); a leading "*" keeps the request from failing on a refusal.
    // Commands sent after a transfer would keep a connection that timed out in curl's
    // eyes alive, and its end would then wait once more for the server.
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
    if (port < 1 || port > 65535) return Fail(what, "the port is out of range");
    const std::string serverUrl = ServerUrl(host, port);
    if (serverUrl.empty()) return Fail(what, "not a server name");

    CURL* curl = curl_easy_init();
    if (!curl) return Fail(what, "out of memory");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer_.data());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Pixtora");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    // Each command carries its full path: no folder change before a transfer.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeouts_.connect.count()));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>(timeouts_.response.count()));
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS,
                     static_cast<long>(timeouts_.response.count() * 1000));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeouts_.stall.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardData);
    // curl hands the server's answers over as header lines.
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, KeepAnswer);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    handle_ = curl;
    serverUrl_ = serverUrl;
    ApplyMode();

    // A request on the server's root without a path only connects and logs on.
    if (!Perform(serverUrl_, Request{}, what)) {
        Close();
        return false;
    }
    char* entryPath = nullptr;
    curl_easy_getinfo(curl, CURLINFO_FTP_ENTRY_PATH, &entryPath);
    logonDirectory_ = "/";
    if (entryPath && entryPath[0] == '/') Resolve(entryPath, logonDirectory_);
    return true;
}

void FtpClient::Close() {
    if (handle_) curl_easy_cleanup(Curl(handle_));
    handle_ = nullptr;
    serverUrl_.clear();
    logonDirectory_.clear();
}

void FtpClient::SetMode(FtpMode mode) {
    mode_ = mode;
    if (handle_) ApplyMode();
}

void FtpClient::ApplyMode() {
    // Active mode: the server connects back to the address of the control connection.
    // Passive mode: curl asks with EPSV, then PASV, and connects to the address of the
    // control connection whatever address the server names. curl 7.88 may pause up to a
    // second before it opens a passive data connection whose address came at once; the
    // pause counts against the connect time-out.
    curl_easy_setopt(Curl(handle_), CURLOPT_FTPPORT, mode_ == FtpMode::Active ? "-" : nullptr);
}

bool FtpClient::CreateDirectory(const std::string& path) {
    std::string folder;
    if (!Resolve(path, folder)) return false;
    const std::string what = "Cannot create the folder " + folder;
    if (!handle_) return Fail(what, "not connected");
    // With "*" a refusal is only the answer to MKD, not a failed request.
    const std::string command = "*MKD " + folder;
    Request request;
    request.commands = curl_slist_append(nullptr, command.c_str());
    const bool sent = request.commands && Perform(UrlOf("/"), request, what);
    curl_slist_free_all(request.commands);
    if (!sent) return false;
    long answer = 0;
    curl_easy_getinfo(Curl(handle_), CURLINFO_RESPONSE_CODE, &answer);
    if (answer / 100 != 2) return Fail(what, lastAnswer_);
    return true;
}

bool FtpClient::PutFile(const ReadableFile& file, const std::string& remotePath) {
    std::string target;
    if (!Resolve(remotePath, target)) return false;
    const std::string what = "Cannot store " + target;
    if (!handle_) return Fail(what, "not connected");
    const std::string name = remotePath.substr(remotePath.rfind('/') + 1);
    if (name.empty() || name == "." || name == "..") return Fail(what, "not a file name");
    if (!file) return Fail(what, file.refusalLine());
    // Every store sends the whole file.
    std::rewind(file.stream());
    Request request;
    request.upload = file.stream();
    request.uploadSize = static_cast<curl_off_t>(file.size());
    return Perform(UrlOf(target), request, what);
}

bool FtpClient::Perform(const std::string& url, const Request& request,
                        const std::string& what) {
    CURL* curl = Curl(handle_);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_QUOTE, request.commands);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, request.upload ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_NOBODY, request.upload ? 0L : 1L);
    curl_easy_setopt(curl, CURLOPT_READDATA, request.upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, request.upload ? request.uploadSize : -1);
    errorBuffer_[0] = '\0';
    lastAnswer_.clear();
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
    if (result == CURLE_OK) return true;
    const std::string reason = ReasonOf(result);
    const bool dataConnection = IsDataConnectionFailure(result);
    // After a time-out the server may never answer again, and a connection that broke
    // is gone; curl would silently open a new one for the next request. Either way the
    // session ends here, and nothing more goes out until the next Connect.
    curl_socket_t socket = CURL_SOCKET_BAD;
    curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket);
    const bool timedOut = result == CURLE_OPERATION_TIMEDOUT || result == CURLE_FTP_ACCEPT_TIMEOUT;
    if (timedOut || socket == CURL_SOCKET_BAD) Close();
    Fail(what, reason);
    lastFailureWasDataConnection_ = dataConnection;
    return false;
}

bool FtpClient::IsDataConnectionFailure(int result) const {
    switch (result) {
        // Active mode: EPRT and PORT refused, the server's "425" instead of connecting,
        // or no connection from it in time.
        case CURLE_FTP_PORT_FAILED:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
        // Passive mode: EPSV and PASV refused or answered with no usable address.
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
        case CURLE_FTP_CANT_GET_HOST:
            return true;
        default:
            // "425 Can't open data connection" in either mode; in passive mode, the port
            // the server named could not be reached: its answer to EPSV or PASV is the
            // last one, while a failed connection to the server itself comes before any.
            return lastAnswer_.starts_with("425 ") || lastAnswer_.starts_with("229 ") ||
                   lastAnswer_.starts_with("227 ");
    }
}

std::string FtpClient::ReasonOf(int result) const {
    switch (result) {
        case CURLE_OPERATION_TIMEDOUT:
            return "connection timed out";
        case CURLE_FTP_ACCEPT_TIMEOUT:
            return "no data connection from the server in time";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "host not found";
        case CURLE_COULDNT_CONNECT: {
            long error = 0;
            curl_easy_getinfo(Curl(handle_), CURLINFO_OS_ERRNO, &error);
            if (error == ECONNREFUSED) return "connection refused";
            if (error == ETIMEDOUT) return "connection timed out";
            if (error == EHOSTUNREACH || error == ENETUNREACH) return "host unreachable";
            return "cannot connect";
        }
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            return "connection lost";
        default:
            break;
    }
    if (!lastAnswer_.empty() && (lastAnswer_[0] == '4' || lastAnswer_[0] == '5')) return lastAnswer_;
    std::string text = curl_easy_strerror(static_cast<CURLcode>(result));
    if (errorBuffer_[0]) text += std::string(" (") + errorBuffer_.data() + ")";
    return text;
}

bool FtpClient::Fail(const std::string& what, const std::string& reason) {
    lastError_ = what + ": " + reason;
    lastReason_ = reason;
    lastFailureWasDataConnection_ = false;
    return false;
}

bool FtpClient::Resolve(const std::string& path, std::string& absolute) {
    if (HasLineBreakOrNull(path)) return Fail("Cannot use a server path", "it holds a line break");
    std::istringstream parts((path.starts_with('/') ? std::string() : logonDirectory_) + "/" +
                             path);
    std::string result;
    for (std::string part; std::getline(parts, part, '/');)
        if (!part.empty() && part != ".") result += "/" + part;
    absolute = result.empty() ? "/" : result;
    return true;
}

std::string FtpClient::UrlOf(const std::string& absolutePath) const {
    // "%2F" starts the path at the server's root instead of the logon folder.
    std::string url = serverUrl_ + "%2F";
    std::istringstream parts(absolutePath);
    bool first = true;
    for (std::string part; std::getline(parts, part, '/');) {
        if (part.empty()) continue;
        url += (first ? "" : "/") + Escape(Curl(handle_), part);
        first = false;
    }
    return url;
}

size_t FtpClient::KeepAnswer(char* data, size_t size, size_t count, void* client) {
    const size_t length = size * count;
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // The answer comes from the server: no control character of it reaches a log.
    std::replace_if(line.begin(), line.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, ' ');
    static_cast<FtpClient*>(client)->lastAnswer_ = std::move(line);
    return length;
}

}  // namespace pixtora
