#include "sandbox/WeiboProfileRoad.h"

#include <cstdint>

#include <httplib.h>

#include "base/Digest.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

void answerJson(httplib::Response& response, int status, const base::Json& body) {
    response.status = status;
    response.set_content(base::dumpJson(body), "application/json;charset=UTF-8");
}

}  // namespace

void WeiboProfileRoad::refuse(int status, httplib::Response& response) const {
    answerJson(response, status, {{"error", refusalOf(status).reason}});
}

std::string WeiboProfileRoad::issueToken(const std::string& uid, const std::string& accountName) {
    std::lock_guard guard(lock_);
    const std::string token = base::toHex(base::sha256(uid + "/" + accountName + "/" + std::to_string(++issued_) +
                                                       "/" + std::to_string(reinterpret_cast<uintptr_t>(this))));
    tokens_[token] = {uid, accountName};
    return token;
}

void WeiboProfileRoad::install(httplib::Server& server) {
    // Built in place: gcc 12 sees the move out of a joined temporary as a copy past its end.
    std::string showPath = basePath();
    showPath += "2/users/show.json";
    server.Get(showPath, [this](const httplib::Request& request, httplib::Response& response) {
        const std::string uid = request.get_param_value("uid");
        noteCall("users.show", base::Json{{"uid", uid}});
        if (request.has_param("access_token")) return answerJson(response, 400, {{"error", "token in the address"}});
        const std::string header = request.get_header_value("Authorization");
        constexpr char kBearer[] = "Bearer ";
        const std::string token = header.rfind(kBearer, 0) == 0 ? header.substr(sizeof kBearer - 1) : std::string();
        std::lock_guard guard(lock_);
        auto found = tokens_.find(token);
        if (token.empty() || found == tokens_.end() || found->second.uid != uid)
            return answerJson(response, 401, {{"error", "invalid token"}});
        answerJson(response, 200, {{"id", uid}, {"name", found->second.name}, {"screen_name", found->second.name}});
    });
}

}  // namespace sandbox
