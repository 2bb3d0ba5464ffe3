// One request's transfer on a curl easy handle: the set-up of each hop, the parsing of the
// reply's headers, the body going to events or to a file, redirects and the error mapping.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/Compression.h"
#include "base/FileManager.h"
#include "base/Random.h"
#include "net/CookieStorage.h"
#include "net/HttpEngine.h"
#include "net/HttpRequest.h"

namespace net {

namespace {

// Transfers run on curl's own clock, which is real time: their deadlines and the progress
// throttle use the steady clock, never the app's (possibly virtual) one.
double steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool containsNoCase(const std::string& text, const char* word) {
    return strcasestr(text.c_str(), word) != nullptr;
}

ErrorCode errorForCurl(CURLcode result) {
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
        return ErrorCode::RequestTimedOut;
    case CURLE_URL_MALFORMAT:
        return ErrorCode::UnableToCreateRequest;
    case CURLE_ABORTED_BY_CALLBACK:
        return ErrorCode::RequestCancelled;
    case CURLE_FILESIZE_EXCEEDED:
        return ErrorCode::ResponseTooLarge;
    default:
        return ErrorCode::ConnectionFailure;  // refused, reset, DNS, not HTTP, ...
    }
}

// `url` parsed into `parsed` when it is an absolute http or https URL that curl can parse.
bool parseUsableURL(const std::string& url, CURLU* parsed) {
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return false;
    char* scheme = nullptr;
    if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
        return false;
    const bool usable = strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0;
    curl_free(scheme);
    return usable;
}

}  // namespace

HttpTransfer::HttpTransfer(TransferSetup setup)
    : setup_(std::move(setup)), currentUrl_(setup_.url) {}

HttpTransfer::~HttpTransfer() {
    abandon();
    if (headerList_)
        curl_slist_free_all(headerList_);
}

void HttpTransfer::emit(HttpEvent&& event) {
    if (direct_)
        direct_->applyEvent(event, /*notify*/ false);
    else
        HttpEngine::shared().push(shared_from_this(), std::move(event));
}

void HttpTransfer::fail(ErrorCode code, std::string message) {
    HttpEvent event;
    event.kind = HttpEvent::Kind::Failed;
    event.error = code;
    event.text = std::move(message);
    emit(std::move(event));
}

void HttpTransfer::resetHop() {
    status_ = 0;
    statusLine_.clear();
    fields_.clear();
    headersDone_ = redirecting_ = tooLarge_ = fileError_ = compressed_ = networkLost_ = false;
    bodyBytes_ = 0;
    announcedBytes_ = -1;
    errorText_[0] = 0;
}

bool HttpTransfer::prepare(CURL* easy) {
    easy_ = easy;
    resetHop();
    // The URL is parsed once: curl sends what was checked here.
    if (!parsedUrl_)
        parsedUrl_.reset(curl_url());
    if (!parseUsableURL(currentUrl_, parsedUrl_.get())) {
        fail(ErrorCode::UnableToCreateRequest, "not an http or https URL");
        return false;
    }
    if (isNetworkDown()) {  // nothing leaves the phone
        fail(ErrorCode::ConnectionFailure, networkDownMessage(currentUrl_));
        return false;
    }
    long timeoutMs = 0;
    if (setup_.timeOutSeconds > 0) {
        if (deadline_ == 0)
            deadline_ = steadyNow() + setup_.timeOutSeconds;
        double left = deadline_ - steadyNow();
        if (left <= 0) {
            fail(ErrorCode::RequestTimedOut, "the request timed out");
            return false;
        }
        timeoutMs = std::max(1L, static_cast<long>(left * 1000));
    }

    curl_easy_setopt(easy, CURLOPT_CURLU, parsedUrl_.get());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // A synchronous transfer learns of a cancel through the progress callback.
    bool watch = direct_ || (setup_.accurateProgress && setup_.sendBody && !setup_.body.empty());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, watch ? 0L : 1L);
    if (watch) {
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    }

    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
    const std::string& method = setup_.method;
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (setup_.sendBody) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(setup_.body.size()));
        const char* body = setup_.body.empty()
                               ? ""
                               : reinterpret_cast<const char*>(setup_.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body);
        if (method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        if (method != "GET")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    if (headerList_) {
        curl_slist_free_all(headerList_);
        headerList_ = nullptr;
    }
    std::string cookies;
    if (setup_.useCookies)
        cookies = CookieStorage::shared()->cookieHeaderForURL(currentUrl_);
    bool hasExpect = false;
    std::string line;  // one buffer for every line: curl keeps a copy of each
    for (const auto& [name, value] : setup_.headers.fields()) {
        line.assign(name);
        if (strcasecmp(name.c_str(), "Cookie") == 0 && !cookies.empty()) {
            line += ": " + value + "; " + cookies;
            cookies.clear();
        } else if (value.empty()) {
            line += ';';
        } else {
            line += ": ";
            line += value;
        }
        hasExpect = hasExpect || strcasecmp(name.c_str(), "Expect") == 0;
        headerList_ = curl_slist_append(headerList_, line.c_str());
    }
    if (!cookies.empty())
        headerList_ = curl_slist_append(headerList_, ("Cookie: " + cookies).c_str());
    if (!hasExpect)  // no "100-continue" round trip before a body
        headerList_ = curl_slist_append(headerList_, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList_);
    return true;
}

size_t HttpTransfer::onHeader(char* bytes, size_t size, size_t count, void* context) {
    auto& self = *static_cast<HttpTransfer*>(context);
    size_t length = size * count;
    if (self.headersDone_)
        return length;  // trailers of a chunked body
    std::string_view line(bytes, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        self.statusLine_ = line;
        self.fields_.clear();
        self.fields_.reserve(16);  // room for a usual reply's fields at once
        auto space = line.find(' ');
        self.status_ = space == std::string_view::npos
                           ? 0
                           : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
        return length;
    }
    if (line.empty())
        return self.endOfHeaders() ? length : 0;
    if ((line[0] == ' ' || line[0] == '\t') && !self.fields_.empty()) {
        // An old-style continuation of the previous field.
        std::string& value = self.fields_.back().second;
        value.push_back(' ');
        value.append(line.substr(1));
        return length;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return length;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    self.fields_.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    return length;
}

bool HttpTransfer::endOfHeaders() {
    if (status_ >= 100 && status_ < 200) {  // "100 Continue" and the like: the reply follows
        status_ = 0;
        statusLine_.clear();
        fields_.clear();
        return true;
    }
    headersDone_ = true;
    Headers headers(std::move(fields_));
    fields_.clear();
    if (setup_.useCookies && headers.has("Set-Cookie"))
        CookieStorage::shared()->setCookiesFromResponseHeaders(headers, currentUrl_);
    if (setup_.shouldRedirect && isRedirectStatus(status_) && headers.has("Location")) {
        redirecting_ = true;
        return true;
    }
    int64_t length = -1;
    const std::string* lengthText = headers.find("Content-Length");
    if (lengthText && !lengthText->empty())
        length = std::strtoll(lengthText->c_str(), nullptr, 10);
    bool hasBody = setup_.method != "HEAD" && status_ != 204 && status_ != 304;
    if (hasBody && setup_.maxResponseSize > 0 && length > setup_.maxResponseSize) {
        tooLarge_ = true;
        return false;
    }
    announcedBytes_ = hasBody ? length : 0;
    const std::string* encoding = headers.find("Content-Encoding");
    compressed_ = encoding && containsNoCase(*encoding, "gzip");
    if (hasBody && !setup_.downloadPath.empty()) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".download-%016llx",
                      static_cast<unsigned long long>(base::Random::next64()));
        tempPath_ = setup_.downloadPath + suffix;
        file_ = std::fopen(tempPath_.c_str(), "wb");
        if (!file_) {
            tempPath_.clear();
            fileError_ = true;
            return false;
        }
    }
    HttpEvent event;
    event.kind = HttpEvent::Kind::Headers;
    event.status = status_;
    event.text = statusLine_;
    event.total = length;
    event.headers = std::move(headers);
    emit(std::move(event));
    return true;
}

size_t HttpTransfer::onBody(char* bytes, size_t size, size_t count, void* context) {
    auto& self = *static_cast<HttpTransfer*>(context);
    size_t length = size * count;
    if (self.redirecting_ || length == 0)
        return length;  // the body of a redirect is not wanted
    self.bodyBytes_ += static_cast<int64_t>(length);
    if (self.setup_.maxResponseSize > 0 && self.bodyBytes_ > self.setup_.maxResponseSize) {
        self.tooLarge_ = true;
        return 0;
    }
    HttpEvent event;
    event.kind = HttpEvent::Kind::Data;
    if (self.file_) {
        if (std::fwrite(bytes, 1, length, self.file_) != length) {
            self.fileError_ = true;
            return 0;
        }
        event.count = static_cast<int64_t>(length);
    } else {
        const int64_t remaining =
            self.announcedBytes_ > self.bodyBytes_ ? self.announcedBytes_ - self.bodyBytes_ : 0;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes);
        if (!self.direct_) {
            HttpEngine::shared().pushBody(self, data, length, remaining);
            return length;
        }
        event.data.assign(data, data + length);
        event.total = remaining;
    }
    self.emit(std::move(event));
    return length;
}

int HttpTransfer::onProgress(void* context, curl_off_t, curl_off_t, curl_off_t ultotal,
                             curl_off_t ulnow) {
    auto& self = *static_cast<HttpTransfer*>(context);
    if (self.cancelled)
        return 1;
    if (self.direct_ && isNetworkDown()) {
        self.networkLost_ = true;
        return 1;
    }
    if (!self.setup_.accurateProgress || ultotal <= 0 || ulnow <= self.lastUpload_)
        return 0;
    double now = steadyNow();
    if (ulnow < ultotal && now - self.lastUploadTime_ < 0.05)
        return 0;
    self.lastUpload_ = ulnow;
    self.lastUploadTime_ = now;
    HttpEvent event;
    event.kind = HttpEvent::Kind::UploadProgress;
    event.count = ulnow;
    event.total = ultotal;
    self.emit(std::move(event));
    return 0;
}

bool HttpTransfer::hopEnded(CURLcode result) {
    if (result == CURLE_OK && redirecting_) {
        char* location = nullptr;
        curl_easy_getinfo(easy_, CURLINFO_REDIRECT_URL, &location);
        if (!location) {
            fail(ErrorCode::ConnectionFailure, "a redirect to an unusable location");
            return false;
        }
        if (++redirects_ > setup_.maxRedirects) {
            fail(ErrorCode::TooMuchRedirection, "too many redirects");
            return false;
        }
        bool becomesGet = (status_ == 303 && setup_.method != "HEAD") ||
                          ((status_ == 301 || status_ == 302) && setup_.method == "POST");
        if (becomesGet) {
            setup_.method = "GET";
            setup_.sendBody = false;
            setup_.body.clear();
            setup_.headers.remove("Content-Type");
        }
        currentUrl_ = location;
        HttpEvent event;
        event.kind = HttpEvent::Kind::Redirected;
        event.text = currentUrl_;
        emit(std::move(event));
        return true;
    }
    if (result != CURLE_OK && networkLost_ && !cancelled) {
        lostNetwork();
        return false;
    }
    if (result != CURLE_OK) {
        ErrorCode code = tooLarge_    ? ErrorCode::ResponseTooLarge
                         : fileError_ ? ErrorCode::FileManagement
                         : cancelled  ? ErrorCode::RequestCancelled
                                      : errorForCurl(result);
        abandon();
        fail(code, errorText_[0] ? errorText_ : curl_easy_strerror(result));
        return false;
    }
    if (!tempPath_.empty()) {
        finishDownloadFile();
        return false;
    }
    HttpEvent event;
    event.kind = HttpEvent::Kind::Finished;
    emit(std::move(event));
    return false;
}

void HttpTransfer::closeFile() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void HttpTransfer::finishDownloadFile() {
    bool written = file_ && std::fflush(file_) == 0;
    written = std::fclose(file_) == 0 && written;
    file_ = nullptr;
    std::string temp = std::move(tempPath_);
    tempPath_.clear();
    if (!written) {
        std::remove(temp.c_str());
        return fail(ErrorCode::FileManagement, "the download could not be written");
    }
    if (compressed_) {
        auto packed = base::readFile(temp);
        std::remove(temp.c_str());
        size_t limit = setup_.maxResponseSize > 0 ? size_t(setup_.maxResponseSize)
                                                  : base::kDefaultMaxDecompressedSize;
        auto inflated = packed ? base::gzipDecompress(*packed, limit) : std::nullopt;
        if (!inflated)
            return fail(ErrorCode::Compression, "the compressed download does not inflate");
        if (!base::writeFileAtomically(setup_.downloadPath, *inflated))
            return fail(ErrorCode::FileManagement, "the download could not be written");
    } else if (std::rename(temp.c_str(), setup_.downloadPath.c_str()) != 0) {
        std::remove(temp.c_str());
        return fail(ErrorCode::FileManagement, "the download could not be moved into place");
    }
    HttpEvent event;
    event.kind = HttpEvent::Kind::Finished;
    emit(std::move(event));
}

void HttpTransfer::lostNetwork() {
    abandon();
    fail(ErrorCode::ConnectionFailure, networkDownMessage(currentUrl_));
}

void HttpTransfer::abandon() {
    closeFile();
    if (!tempPath_.empty()) {
        std::remove(tempPath_.c_str());
        tempPath_.clear();
    }
}

void HttpTransfer::runSynchronously(HttpRequest& target) {
    ensureCurlInitialized();
    // One handle per thread, so that a thread's synchronous requests reuse connections.
    struct ThreadHandle {
        CURL* easy = curl_easy_init();
        ~ThreadHandle() { curl_easy_cleanup(easy); }
    };
    thread_local ThreadHandle handle;
    direct_ = &target;
    curl_easy_reset(handle.easy);
    while (prepare(handle.easy) && hopEnded(curl_easy_perform(handle.easy))) {
    }
    curl_easy_setopt(handle.easy, CURLOPT_CURLU, nullptr);  // the parsed URL goes with this
    easy_ = nullptr;
    direct_ = nullptr;
}

}  // namespace net
