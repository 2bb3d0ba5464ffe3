// The cloud-history service's calls on the messenger web road (MessengerCloudHistory.h).
#include <httplib.h>

#include <map>
#include <string>

#include "sandbox/MessengerCloudHistory.h"
#include "sandbox/MessengerWebRoad.h"

namespace sandbox {

void MessengerWebRoad::installCloudHistory(httplib::Server& server) {
    server.Post(R"(/pnweb/imcloud/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string api = request.matches[1];
        response.status = 200;  // the service answers its errors in the body
        if (!cloudHistory_) {
            response.set_content(base::dumpJson({{"retCode", 50006}, {"msg", "no such service"}}), "application/json");
            return;
        }
        // Credentials travel in the form only, never in the URL.
        std::map<std::string, std::string> fields;
        const bool inUrl = request.target.find("token=") != std::string::npos ||
                           request.target.find("pwd=") != std::string::npos;
        for (const auto& [key, value] : request.params) fields.emplace(key, value);
        std::string account;
        const base::Json reply = inUrl ? base::Json{{"retCode", 50006}, {"msg", "credentials do not go in the URL"}}
                                       : cloudHistory_->answer(api, fields, &account);
        noteCall("cloud", base::Json{{"api", api}, {"account", account}, {"retCode", reply.value("retCode", 0)}});
        response.set_content(base::dumpJson(reply), "application/json");
    });
}

}  // namespace sandbox
