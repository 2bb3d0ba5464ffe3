#include "net/FormDataRequest.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

#include "base/StringUtil.h"
#include "base/FileManager.h"
#include "base/Random.h"
#include "base/TextEncoding.h"

namespace net {

namespace {

// A name or file name inside a quoted header parameter.
std::string quoted(const std::string& text) {
    std::string result = "\"";
    for (char c : text) {
        if (c == '"')
            result += "%22";
        else if (c == '\r')
            result += "%0D";
        else if (c == '\n')
            result += "%0A";
        else
            result += c;
    }
    return result + "\"";
}

void append(base::Data& body, std::string_view text) {
    body.insert(body.end(), text.begin(), text.end());
}

}  // namespace

std::shared_ptr<FormDataRequest> FormDataRequest::create(std::string url) {
    return std::shared_ptr<FormDataRequest>(new FormDataRequest(std::move(url)));
}

FormDataRequest::FormDataRequest(std::string url) : HttpRequest(std::move(url)) {}

std::shared_ptr<HttpRequest> FormDataRequest::copy() const {
    auto other = create(url);
    copySettingsTo(*other);
    return other;
}

void FormDataRequest::copySettingsTo(HttpRequest& other) const {
    HttpRequest::copySettingsTo(other);
    if (auto* form = dynamic_cast<FormDataRequest*>(&other)) {
        form->values_ = values_;
        form->files_ = files_;
        form->stringEncoding = stringEncoding;
        form->postFormat = postFormat;
    }
}

void FormDataRequest::addPostValue(std::string key, std::string value) {
    values_.emplace_back(std::move(key), std::move(value));
}

void FormDataRequest::setPostValue(std::string key, std::string value) {
    std::erase_if(values_, [&](const auto& pair) { return pair.first == key; });
    values_.emplace_back(std::move(key), std::move(value));
}

void FormDataRequest::addData(base::Data data, const std::string& fileName,
                              const std::string& contentType, const std::string& key) {
    files_.push_back({"", std::move(data), fileName.empty() ? "file" : fileName,
                      contentType.empty() ? "application/octet-stream" : contentType, key});
}

void FormDataRequest::addFile(const std::string& path, const std::string& fileName,
                              const std::string& contentType, const std::string& key) {
    files_.push_back({path, {}, fileName.empty() ? base::lastPathComponent(path) : fileName,
                      contentType.empty() ? "application/octet-stream" : contentType, key});
}

bool FormDataRequest::encodesAsUtf8() const {
    std::string name = stringEncoding;
    std::erase(name, '-');
    return strcasecmp(name.c_str(), "utf8") == 0;
}

std::string FormDataRequest::encoded(const std::string& text) const {
    if (encodesAsUtf8())
        return text;
    return base::encodeText(text, stringEncoding, base::Conversion::Lossy).value_or(text);
}

std::string FormDataRequest::charsetName() const {
    return base::asciiLowercase(stringEncoding);
}

void FormDataRequest::buildPostBody() {
    if (values_.empty() && files_.empty())
        return;
    if (requestMethod != "PUT")
        requestMethod = "POST";
    if (files_.empty() && postFormat == PostFormat::URLEncoded)
        buildURLEncodedPostBody();
    else
        buildMultipartFormDataPostBody();
}

void FormDataRequest::buildURLEncodedPostBody() {
    // UTF-8 text is its own bytes: it is encoded in place, with no converted copy.
    const bool utf8 = encodesAsUtf8();
    std::string body;
    auto appendEncoded = [&](const std::string& text) {
        if (utf8)
            base::appendPercentEncoded(body, text);
        else
            base::appendPercentEncoded(body, encoded(text));
    };
    for (const auto& [key, value] : values_) {
        if (!body.empty())
            body += '&';
        appendEncoded(key);
        body += '=';
        appendEncoded(value);
    }
    postBody = base::dataFromString(body);
    requestHeaders.set("Content-Type",
                       "application/x-www-form-urlencoded; charset=" + charsetName());
}

bool FormDataRequest::buildMultipartFormDataPostBody() {
    std::string boundary = "darev-form-" + base::Random::uuidString();
    std::string opening = "--" + boundary + "\r\n";
    base::Data body;
    for (const auto& [key, value] : values_) {
        append(body, opening);
        append(body, "Content-Disposition: form-data; name=" + quoted(encoded(key)) + "\r\n\r\n");
        append(body, encoded(value));
        append(body, "\r\n");
    }
    for (const auto& file : files_) {
        std::optional<base::Data> read;
        if (!file.path.empty()) {
            read = base::readFile(file.path);
            if (!read) {
                setBuildError(ErrorCode::UnableToCreateRequest,
                              "a file part of the form cannot be read");
                return false;
            }
        }
        const base::Data& bytes = read ? *read : file.data;
        append(body, opening);
        append(body, "Content-Disposition: form-data; name=" + quoted(encoded(file.key)) +
                         "; filename=" + quoted(encoded(file.fileName)) + "\r\n");
        append(body, "Content-Type: " + file.contentType + "\r\n\r\n");
        body.insert(body.end(), bytes.begin(), bytes.end());
        append(body, "\r\n");
    }
    append(body, "--" + boundary + "--\r\n");
    postBody = std::move(body);
    requestHeaders.set("Content-Type",
                       "multipart/form-data; charset=" + charsetName() + "; boundary=" + boundary);
    return true;
}

}  // namespace net
