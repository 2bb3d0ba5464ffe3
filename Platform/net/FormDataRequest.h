// An HTTP request that posts a form: URL-encoded fields, or multipart/form-data once a file
// part is added.
//
// Contract (on top of HttpRequest's):
// - Fields and file parts keep the order they were added in; addPostValue keeps duplicates,
//   setPostValue replaces every value of its key.
// - The body is built when the request starts, from the fields as they stand then. With no
//   field and no file nothing is built and the method stays as set, so a form request whose
//   parameters travel in the URL goes out as a GET.
// - Otherwise the method becomes POST (PUT stays PUT) and Content-Type is set:
//   URL-encoded: "application/x-www-form-urlencoded; charset=<encoding>", pairs "key=value"
//   joined by "&", each side percent-encoded from its bytes in stringEncoding, every byte but
//   A-Z a-z 0-9 - _ . ~ escaped (a space is %20).
//   Multipart (a file part, or postFormat Multipart): "multipart/form-data; charset=<encoding>;
//   boundary=<random for each build>", the fields first, then the files, then the closing
//   boundary.
// - A file part added by path is read when the body is built; an unreadable one fails the
//   request with UnableToCreateRequest.
// - Subclasses add their own fields: they extend copySettingsTo (base first) and make copy()
//   build one of their own kind, so a copy replays the same form.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/HttpRequest.h"

namespace net {

class FormDataRequest : public HttpRequest {
public:
    enum class PostFormat { URLEncoded, Multipart };

    static std::shared_ptr<FormDataRequest> create(std::string url);
    std::shared_ptr<HttpRequest> copy() const override;

    void addPostValue(std::string key, std::string value);
    void setPostValue(std::string key, std::string value);
    // A file part from memory; an empty file name is "file", an empty type
    // "application/octet-stream".
    void addData(base::Data data, const std::string& fileName, const std::string& contentType,
                 const std::string& key);
    // A file part read at the start; an empty file name is the path's last component.
    void addFile(const std::string& path, const std::string& fileName,
                 const std::string& contentType, const std::string& key);

    const std::vector<std::pair<std::string, std::string>>& postValues() const { return values_; }
    size_t fileCount() const { return files_.size(); }

    std::string stringEncoding = "UTF-8";  // an ICU name or alias
    PostFormat postFormat = PostFormat::URLEncoded;

protected:
    explicit FormDataRequest(std::string url);
    void copySettingsTo(HttpRequest& other) const override;
    void buildPostBody() override;
    virtual void buildURLEncodedPostBody();
    // False when a file part cannot be read (the build error is set).
    virtual bool buildMultipartFormDataPostBody();
    // Text as bytes in stringEncoding.
    std::string encoded(const std::string& text) const;
    // Whether stringEncoding is UTF-8, in which text is already its bytes.
    bool encodesAsUtf8() const;
    std::string charsetName() const;

private:
    struct FilePart {
        std::string path;  // read at the start when set
        base::Data data;
        std::string fileName;
        std::string contentType;
        std::string key;
    };
    std::vector<std::pair<std::string, std::string>> values_;
    std::vector<FilePart> files_;
};

}  // namespace net
