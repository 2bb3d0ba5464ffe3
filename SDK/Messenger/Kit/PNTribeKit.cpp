// The facade's contact and group kits and its group sends: plain forwards to the contact logic,
// the messenger core and the transmitter.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Messenger/Core/BuddyBizLogic.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/Transmitter.h"
#include "SDK/Messenger/Core/TribeProcess.h"
#include "SDK/Messenger/Kit/PNMessageKit.h"

namespace messenger {

// --- group sends -------------------------------------------------------------------------------

void PNMessageKit::sendTribleText(const std::string& text, const std::string& tribeId) {
    if (!tribeId.empty()) Transmitter::shareInstance().sendTribleText(text, tribeId);
}

void PNMessageKit::sendTribeImage(const std::shared_ptr<ui::Image>& image, const std::string& tribeId, bool reSend) {
    if (tribeId.empty()) return;
    Transmitter::shareInstance().sendTribeImage(image, tribeId, MessengerUtil::shareInstance().createMessageId(), reSend);
}

void PNMessageKit::sendTribeGifEmoticon(const std::string& url, bool withCacheImage, const std::string& tribeId,
                                        bool reSend) {
    if (tribeId.empty()) return;
    Transmitter::shareInstance().sendTribeGifEmoticon(url, withCacheImage, tribeId,
                                                      MessengerUtil::shareInstance().createMessageId(), reSend);
}

// --- PNBuddyKit --------------------------------------------------------------------------------

std::string PNBuddyKit::getBuddyBizLogicErrorInfoString(int code) {
    return BuddyBizLogic::getBuddyBizLogicErrorInfoString(code);
}

void PNBuddyKit::addBuddy(const std::string& userId, const std::optional<std::string>& name,
                          const std::shared_ptr<BuddyUIDelegate>& delegate) {
    BuddyBizLogic::sharedInstance()->asyncAddBuddy(userId, name, delegate);
}

void PNBuddyKit::addBuddyWithMsg(const std::string& userId, const std::optional<std::string>& name,
                                 const std::string& message, const std::shared_ptr<BuddyUIDelegate>& delegate) {
    BuddyBizLogic::sharedInstance()->asyncAddBuddyWithMsg(userId, name, message, delegate);
}

void PNBuddyKit::addBuddyByQuestionAnswerWithUid(const std::string& userId, const std::optional<std::string>& name,
                                                 const std::string& answer,
                                                 const std::shared_ptr<BuddyUIDelegate>& delegate) {
    BuddyBizLogic::sharedInstance()->asyncAddBuddyByQAWithUid(userId, name, answer, delegate);
}

void PNBuddyKit::addBuddyWithChat(const std::string& userId, const std::optional<std::string>& name,
                                  const std::shared_ptr<BuddyUIDelegate>& delegate) {
    BuddyBizLogic::sharedInstance()->asyncAddBuddyWithChat(userId, name, delegate);
}

void PNBuddyKit::deleteBuddys(const std::vector<std::string>& userIds, const std::shared_ptr<BuddyUIDelegate>& delegate) {
    BuddyBizLogic::sharedInstance()->asyncDelBuddys(userIds, delegate);
}

// --- PNTribeKit --------------------------------------------------------------------------------

void PNTribeKit::getTribeListWithDelegate(const std::shared_ptr<TribleUIDelegate>& delegate) {
    Messenger::sharedMessenger().getTribeListWithDelegate(delegate);
}

void PNTribeKit::getTribeInfo(const std::string& tribeId, const std::shared_ptr<TribleUIDelegate>& delegate) {
    Messenger::sharedMessenger().getTribeInfo(tribeId, delegate);
}

void PNTribeKit::getTribeMembers(const std::string& tribeId, const std::shared_ptr<TribleUIDelegate>& delegate) {
    Messenger::sharedMessenger().getTribeMembers(tribeId, delegate);
}

void PNTribeKit::agreeToJoinTribe(const std::string& tribeId, const std::optional<std::string>& inviteMsg,
                                  bool agreement, const std::shared_ptr<TribleUIDelegate>& delegate) {
    Messenger::sharedMessenger().agreeToJoinTribe(tribeId, inviteMsg, agreement, delegate);
}

void PNTribeKit::exitTribe(const std::string& tribeId, const std::shared_ptr<TribleUIDelegate>& delegate) {
    Messenger::sharedMessenger().exitTribe(tribeId, delegate);
}

}  // namespace messenger
