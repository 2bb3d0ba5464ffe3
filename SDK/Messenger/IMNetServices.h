// The two receiver interfaces through which the transport reports: one per request for its
// reply, one per process for pushes and login events.
#pragma once

#include <string>
#include <vector>

namespace messenger {

class IMNetAsyncCallbackBaseService {
public:
    virtual ~IMNetAsyncCallbackBaseService() = default;
    virtual void ResponseSuccess(unsigned cmdId, const std::string& reqParam,
                                 const std::string& rspData) = 0;
    virtual void ResponseFail(unsigned cmdId, const std::string& reqParam, int code) = 0;
};

class IMNetAsyncNotifyBaseService {
public:
    virtual ~IMNetAsyncNotifyBaseService() = default;
    virtual void Notify(unsigned cmdId, const std::string& body) = 0;
    virtual void LoginSuccess(const std::string& loginId, const std::string& userId,
                              const std::string& token, const std::vector<std::string>& servers,
                              const std::string& newestVersion, long serverTime,
                              const std::string& nickname, const std::string& newestVersionUrl,
                              const std::string& newestVersionDesc) = 0;
    virtual void LoginFail(const std::string& userId, int code, const std::string& extra,
                           const std::string& token, const std::string& newestVersion,
                           const std::string& newestVersionUrl,
                           const std::string& newestVersionDesc,
                           const std::string& authCodeUrl) = 0;
    virtual void LogonKickedOff(unsigned char*, const std::string&, const std::string&) {}
    virtual void ReconnLoginSuccess() = 0;
    virtual void Logining() = 0;
};

}  // namespace messenger
