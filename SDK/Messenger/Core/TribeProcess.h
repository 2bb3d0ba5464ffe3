// One group ("tribe") operation: a name, JSON parameters and an opaque client-data text sent
// as one request (0x01000101), and the two delegates its result reaches.
//
// Contract:
// - Both delegates are held weakly: a gone delegate is never called and is not kept alive.
// - The messenger core keeps at most one outstanding operation per key (the name, "_" and the
//   client data; an acknowledgement's key also names its acknowledgement id), and reports
//   every operation it sent exactly once: success with the result object, or failure with
//   {"errorcode", "clientData"}.
#pragma once

#include <memory>
#include <string>

#include "base/Json.h"

namespace messenger {

// The UI side: operation types 0 list, 1 info (and the core's own failures), 2 members,
// 3 invitations, leaving and declining.
class TribleUIDelegate {
public:
    virtual ~TribleUIDelegate() = default;
    virtual void onTribeOperationResult(bool success, int operationType, const base::Json& result) = 0;
};

class tribeProcessResultDelegate {
public:
    virtual ~tribeProcessResultDelegate() = default;
    // The result of an operation; `delegateUI` is the operation's UI delegate while it lives.
    virtual void processTribeResult(bool success, const std::string& operation, const base::Json& param,
                                    const std::shared_ptr<TribleUIDelegate>& delegateUI) = 0;
};

class TribeProcess final {
public:
    std::string operation;
    base::Json param = base::Json::object();
    std::string clientData;
    std::weak_ptr<tribeProcessResultDelegate> delegate;
    std::weak_ptr<TribleUIDelegate> delegateUI;

    // The key of the pending table.
    std::string key() const {
        std::string made = operation + "_" + clientData;
        if (operation == "tribeAck" && param.is_object() && param.contains("ackId"))
            made += "_" + (param["ackId"].is_string() ? param["ackId"].get<std::string>() : param["ackId"].dump());
        return made;
    }
};

}  // namespace messenger
