// The messenger's file uploads: one multipart request per file (a chat image or voice clip, a
// group picture, a group emoticon), created and started in one call.
//
// Contract (main thread):
// - requestWithDelegate<T>(delegate, parameters, urlParam) makes a T, starts it and returns it;
//   its transfer keeps it alive until the transfer has ended, whichever way (also abandoned,
//   without a callback). The delegate is held strongly until the request goes.
// - Parameters: the caller's, then "token" (the hashed login token), "userId" and "ver", which
//   replace a caller's value of the same key; none of the three without a login token.
// - POST: "file_data" is the file part (name "file_data", file name "dataFile", generic binary)
//   when the parameters also hold "type" and its value is binary; with "type" the body is
//   multipart in any case (a "file_data" that is not binary is then left out); without "type"
//   "file_data" is an ordinary field. Without a file part the form is URL-encoded. GET: every
//   value escaped (GB 18030), the token in the "token" header, never in the URL.
// - The URL is getRequestUrl() followed by the URL suffix when one is given. A request that
//   carries a token goes only to https or to this machine; elsewhere it fails at once with
//   kDataRequestErrorDomain / kInsecureEndpointCode and nothing is sent.
// - Upload endpoints: a user-defaults key may name the endpoint (the messenger core sets it from
//   the server's configuration); it is used only when it is an https URL (http to this
//   machine) whose host is one of the messenger's services' hosts. Otherwise, an empty text
//   included, the built-in URL (the service's base URL and the endpoint's path) is used.
// - Reply: trimmed; a JSON object (an array is read as {"data": array}) sets resultDic, runs
//   processResult and calls pzRequestDidFinishLoad whatever its code; anything else fails with
//   the URL-loading domain's code 0. isSuccess: the top-level "code" is 200.
// - No file is written: the body is built in memory.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"
#include "net/FormDataRequest.h"
#include "net/HttpRequest.h"
#include "net/HttpTypes.h"

namespace messenger {

class PZNexoHTTPBaseRequest;

class PZDataRequestDelegate {
public:
    virtual ~PZDataRequestDelegate() = default;
    virtual void pzRequestDidStartLoad(PZNexoHTTPBaseRequest&) {}
    virtual void pzRequestDidFinishLoad(PZNexoHTTPBaseRequest&) {}
    virtual void pzRequestDidFailLoadWithError(PZNexoHTTPBaseRequest&, const net::Error&) {}
};

class PZNexoHTTPBaseRequest : public std::enable_shared_from_this<PZNexoHTTPBaseRequest>,
                              public net::HttpRequestDelegate {
public:
    ~PZNexoHTTPBaseRequest() override;

    // The cancel subject is accepted and not used.
    template <class T>
    static std::shared_ptr<T> requestWithDelegate(std::shared_ptr<PZDataRequestDelegate> delegate,
                                                  base::Json parameters,
                                                  std::optional<std::string> urlParam = std::nullopt,
                                                  const std::string& cancelSubject = "") {
        static_cast<void>(cancelSubject);
        std::shared_ptr<T> request(new T());
        request->initWithDelegate(std::move(delegate), std::move(parameters), std::move(urlParam));
        return request;
    }

    virtual std::string getRequestUrl() const { return ""; }
    virtual int getRequestMethod() const { return 0; }
    virtual void processResult() {}

    void doRequestWithParams(const base::Json& parameters);
    base::Json getStaticParams() const;
    std::string getResponseEncoding() const { return "UTF-8"; }
    // Percent-escaped GB 18030 bytes; "" when the text does not convert.
    static std::string encodeURL(const std::string& text);
    bool isSuccess() const;
    bool handleResultString(const std::optional<std::string>& text);

    void requestStarted(net::HttpRequest&) override;
    void requestFinished(net::HttpRequest&) override;
    void requestFailed(net::HttpRequest&) override;

    const std::string& resultString() const { return resultString_; }
    const base::Json& resultDic() const { return resultDic_; }
    base::Json& resultDic() { return resultDic_; }
    const base::Json& requestParam() const { return requestParam_; }
    void setResultString(std::string text) { resultString_ = std::move(text); }
    void setResultDic(base::Json dic) { resultDic_ = std::move(dic); }
    void setRequestParam(base::Json parameters) { requestParam_ = std::move(parameters); }
    const std::shared_ptr<net::FormDataRequest>& httpRequest() const { return request_; }

protected:
    PZNexoHTTPBaseRequest() = default;
    void initWithDelegate(std::shared_ptr<PZDataRequestDelegate> delegate, base::Json parameters,
                          std::optional<std::string> urlParam);
    // The endpoint under a user-defaults key, when it is acceptable; else `builtIn`.
    static std::string uploadEndpoint(const char* defaultsKey, const std::string& builtIn);

private:
    std::shared_ptr<net::FormDataRequest> generateRequestWithUrl(const std::string& url, const base::Json& parameters);
    void fail(const net::Error& error);

    std::shared_ptr<net::FormDataRequest> request_;
    std::shared_ptr<PZDataRequestDelegate> delegate_;
    std::string resultString_;
    base::Json resultDic_ = base::Json::object();
    std::optional<std::string> strUrlParam_;
    base::Json requestParam_;
};

inline constexpr char kMessengerUploadServerAddressKey[] = "kUserDefaultKeyMessengerUploadServerAddress";
inline constexpr char kTribeImageUploadServerAddressKey[] = "kUserDefaultKeyTribeImageUploadServerAddress";
inline constexpr char kTribeGifUploadServerAddressKey[] = "kUserDefaultKeyTribeGifUploadServerAddress";

class PostImageDataRequest : public PZNexoHTTPBaseRequest {
public:
    std::string getRequestUrl() const override;
    int getRequestMethod() const override { return 1; }
};

class PostTribeImageDataRequest : public PZNexoHTTPBaseRequest {
public:
    std::string getRequestUrl() const override;
    int getRequestMethod() const override { return 1; }
};

class PostTribeGifDataRequest : public PZNexoHTTPBaseRequest {
public:
    std::string getRequestUrl() const override;
    int getRequestMethod() const override { return 1; }
};

}  // namespace messenger
