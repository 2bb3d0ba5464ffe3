// The app's adapter on the library's request and error objects: the operations through which
// screens and models start, cancel and read requests (declared in VADODServer.h and
// VADODErrorResponse.h).
#include <optional>
#include <string>

#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODServer.h"
#include "base/Bundle.h"

void VADODServer::sendRequest() { startAsynchronous(); }

void VADODServer::sendSynchronousRequest() { startSynchronous(); }

void VADODServer::cancel() { clearDelegatesAndCancel(); }

std::optional<std::string> VADODErrorResponse::errorString() const {
    auto nonEmpty = [](const std::optional<std::string>& text) {
        return text.has_value() && !text->empty();
    };
    if (nonEmpty(sub_msg)) return sub_msg;
    if (nonEmpty(msg)) {
        // The transport's own texts mean nothing to the user: show the app's network text.
        if (*msg == "HTTPRequest failed" || *msg == "A connection failure occurred")
            return base::Bundle::localizedString("common_network_error");
        return msg;
    }
    if (nonEmpty(sub_code)) return sub_code;
    if (nonEmpty(errorCode)) return errorCode;
    return std::nullopt;
}
