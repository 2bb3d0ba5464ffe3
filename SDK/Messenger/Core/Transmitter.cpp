#include "SDK/Messenger/Core/Transmitter.h"

#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Core/ZividorKitConfig.h"
#include "SDK/Messenger/MessagePackets.h"
#include "base/Data.h"

namespace messenger {

Transmitter& Transmitter::shareInstance() {
    static Transmitter transmitter;
    return transmitter;
}

uint32_t Transmitter::sendConfirmMessage_raw(int64_t messageId, const std::string& receiverId, uint32_t status) {
    CImReqSendimmessage request;
    request.receiverId = receiverId;
    request.chatFlag = 0;
    request.messageKind = 2;
    request.messageId = messageId;
    request.appIdType = static_cast<uint32_t>(ZividorKitConfig::appIdType());
    request.body = packNested(SMsgStatus{status});
    if (!request.tooLong().empty()) return 0;
    std::string bytes;
    request.PackData(bytes);
    const base::Data body(bytes.begin(), bytes.end());
    auto core = Messenger::shared();
    return core->transport().asyncCall(IM_REQ_SENDIMMESSAGE, &body, core, kSendTimeout);
}

}  // namespace messenger
