// The standard parameter source of the gateway client's HTTP wrapper: the request's
// parameters (with nested parameter objects, the gateway's "data" among them), the files to
// upload, extra headers, the endpoint, the POST flag and the server kind. It turns them into
// the request URL and the form fields, differently for the gateway protocol (kind 1) and the
// open platform (kind 2).
//
// Contract: used on one thread at a time (the thread that prepares and starts its request).
// Keys are kept in insertion order; a later value of a key replaces the earlier one in place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/VADODRequest.h"
#include "base/Json.h"

class VADODRequestDataSource final : public VADODRequestDataSourceProtocol {
public:
    enum ServerKind : int32_t { Unset = 0, Gateway = 1, OpenPlatform = 2 };

    // An empty key does nothing; a null value is stored as the empty string.
    void addParam(base::Json value, const std::string& key);
    // Null for an empty or missing key.
    base::Json getParamForKey(const std::string& key) const;
    void removeParamForKey(const std::string& key);
    // paramDict[operationKey][key] = value, creating the inner object; ignored for a null
    // value or an empty key.
    void addOperationParam(const base::Json& value, const std::string& key,
                           const std::string& operationKey);
    base::Json getOperationParamByParamKey(const std::string& key,
                                           const std::string& operationKey) const;
    void removeOperationParamByParamKey(const std::string& key, const std::string& operationKey);
    // Ignored unless both are non-empty.
    void addRequestHeader(const std::string& name, const std::string& value);
    // The wire text of the "data" parameter that the sign was just made over: the gateway
    // form of the next requestPostValue() sends it as it is instead of writing the object
    // again. Forgotten when any parameter changes, and once the form has taken it.
    void setSignedDataText(std::string text) { signedDataText_ = std::move(text); }

    // "k=v&k2=v2" in the object's key order; strings as they are, other values as their JSON
    // text (kvJSONString); both sides percent-encoded from UTF-8, every reserved character
    // included. "" for an empty object.
    static std::string dictToQueryString(const base::Json& dictionary);

    // What the wrapper asks (see the class comment).
    std::optional<std::string> requestURL() override;
    std::optional<bool> reuquestIsPost() override;
    std::optional<std::vector<std::pair<std::string, std::string>>> httpRequestHeader() override;
    std::optional<std::vector<std::pair<std::string, std::string>>> requestPostValue() override;
    std::optional<std::vector<VADODSendFileObject>> requestPostData() override;

    // The parameters to change in place (which forgets the signed data text).
    base::Json& paramDict() {
        signedDataText_.reset();
        return paramDict_;
    }
    const base::Json& paramDict() const { return paramDict_; }
    std::vector<VADODSendFileObject>& sendFileObjectArray() { return files_; }
    std::vector<std::pair<std::string, std::string>>& requestHeaderDict() { return headers_; }

    bool usePost = false;
    std::string mainURL;
    int32_t serverKind = Unset;

private:
    base::Json paramDict_ = base::Json::object();
    std::optional<std::string> signedDataText_;
    std::vector<VADODSendFileObject> files_;
    std::vector<std::pair<std::string, std::string>> headers_;
};
