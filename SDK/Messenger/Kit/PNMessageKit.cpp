#include "SDK/Messenger/Kit/PNMessageKit.h"

#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/Transmitter.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "base/Digest.h"

namespace messenger {

namespace {

std::shared_ptr<store::ManagedObject> sessionNamed(const std::string& sessionId) {
    return MessengerUtil::shareInstance().getDoderedSessionById(sessionId);
}

}  // namespace

// --- PNMessageKit ------------------------------------------------------------------------------

void PNMessageKit::loginToServerWithUserId(const std::string& userId, const std::string& token,
                                           const std::optional<std::string>& checkCode,
                                           const std::optional<std::string>& authCodeUrl, int pwType) {
    if (userId.empty() || token.empty()) return;
    // No allot server: the core uses its default one.
    Messenger::sharedMessenger().loginToServer(std::nullopt, userId, token, std::string(Messenger::kAutoLoginSite),
                                               checkCode, authCodeUrl, pwType);
}

void PNMessageKit::abortLogin() { Messenger::sharedMessenger().abortLogin(); }
void PNMessageKit::logout() { Messenger::sharedMessenger().logout(); }
void PNMessageKit::manualLogout() { Messenger::sharedMessenger().manualLogout(); }
bool PNMessageKit::isAutoLoginOn() { return Messenger::sharedMessenger().isNeedAutoLogin(); }
void PNMessageKit::setAutoLoginOn(bool on) { Messenger::sharedMessenger().setNeedAutoLogin(on); }
void PNMessageKit::changeSelfLoginStatus(int status) { Messenger::sharedMessenger().ChangeStatus(status, 2); }

void PNMessageKit::sendDoderedText(const std::string& text, const Object& session) {
    if (session) Transmitter::shareInstance().sendDoderedText(text, session);
}

void PNMessageKit::sendDoderedGifEmoticon(const std::string& emoticon, const Object& session) {
    if (session) Transmitter::shareInstance().sendDoderedGifEmoticon(emoticon, session);
}

void PNMessageKit::sendDoderedImage(const std::shared_ptr<ui::Image>& image, const Object& session) {
    if (session) Transmitter::shareInstance().sendDoderedImage(image, session);
}

void PNMessageKit::sendDoderedAudio(const base::Data& audio, int duration, const std::string& mime,
                                    const base::Data& wavData, const Object& session) {
    if (session) Transmitter::shareInstance().sendDoderedAudio(audio, session, duration, mime, wavData);
}

void PNMessageKit::sendDoderedLocationWithLatitude(double latitude, double longitude, const std::string& name,
                                                   const Object& session) {
    if (session) Transmitter::shareInstance().sendDoderedLocation(latitude, longitude, name, session);
}

void PNMessageKit::sendDoderedKVItemInfo(const std::string& item, const Object& session) {
    if (session) Transmitter::shareInstance().sendDoderedKVItemInfo(item, session);
}

void PNMessageKit::sendDoderedTradeInfo(const std::string& trade, const Object& session) {
    if (session) Transmitter::shareInstance().sendDoderedTradeInfo(trade, session);
}

void PNMessageKit::sendDoderedTextWithSessionId(const std::string& text, const std::string& sessionId) {
    sendDoderedText(text, sessionNamed(sessionId));
}

void PNMessageKit::sendDoderedGifEmoticonWithSessionId(const std::string& emoticon, const std::string& sessionId) {
    sendDoderedGifEmoticon(emoticon, sessionNamed(sessionId));
}

void PNMessageKit::sendDoderedImageWithSessionId(const std::shared_ptr<ui::Image>& image, const std::string& sessionId) {
    sendDoderedImage(image, sessionNamed(sessionId));
}

void PNMessageKit::sendDoderedAudioWithSessionId(const base::Data& audio, int duration, const std::string& mime,
                                                 const base::Data& wavData, const std::string& sessionId) {
    sendDoderedAudio(audio, duration, mime, wavData, sessionNamed(sessionId));
}

void PNMessageKit::sendDoderedLocationWithLatitudeWithSessionId(double latitude, double longitude,
                                                                const std::string& name, const std::string& sessionId) {
    sendDoderedLocationWithLatitude(latitude, longitude, name, sessionNamed(sessionId));
}

void PNMessageKit::sendDoderedKVItemInfoWithSessionId(const std::string& item, const std::string& sessionId) {
    sendDoderedKVItemInfo(item, sessionNamed(sessionId));
}

void PNMessageKit::sendDoderedTradeInfoWithSessionId(const std::string& trade, const std::string& sessionId) {
    sendDoderedTradeInfo(trade, sessionNamed(sessionId));
}

void PNMessageKit::sendDoderedMessage(const Object& message) {
    if (message) Transmitter::shareInstance().sendDoderedMessage(message);
}

void PNMessageKit::sendDoderedMessage(const Object& message, int status) {
    if (message) Transmitter::shareInstance().sendDoderedMessage(message, status);
}

void PNMessageKit::sendMpcsDoderedMessage(const Object& message) {
    if (message) Transmitter::shareInstance().sendMpcsDoderedMessage(message);
}

void PNMessageKit::sendMpcsDoderedMessage(const Object& message, int status) {
    if (message) Transmitter::shareInstance().sendMpcsDoderedMessage(message, status);
}

void PNMessageKit::sendInputStatusMessage(const std::string& receiverId, uint8_t status) {
    Transmitter::shareInstance().sendInputStatusMessage(receiverId, status);
}

void PNMessageKit::reUploadMessageData(const Object& message) {
    if (message) Transmitter::shareInstance().reUploadMessageData(message);
}

void PNMessageKit::deleteResendMsg(const Object& message) {
    if (message) Transmitter::shareInstance().deleteResendMsg(message);
}

// --- PNDataKit ---------------------------------------------------------------------------------

std::shared_ptr<store::ManagedObjectContext> PNDataKit::pnManagedObjectContext() {
    return DataEnvironment::sharedDataEnvironment().managedObjectContext();
}

bool PNDataKit::pnSaveCoreData() { return DataEnvironment::sharedDataEnvironment().saveCoreData(); }

void PNDataKit::setPNClientVersion(const std::string&) {}

std::string PNDataKit::getPNClientVersion() { return DataEnvironment::sharedDataEnvironment().getCurrentAppVer(); }

bool PNDataKit::hasAnybodyLogined() { return DataEnvironment::sharedDataEnvironment().hasLastLogined(); }

std::string PNDataKit::getCurrentUserId() { return DataEnvironment::sharedDataEnvironment().getUserId(); }

std::string PNDataKit::getCurrentUserIdWithoutSite() {
    return DataEnvironment::sharedDataEnvironment().getUserIdWithoutSite();
}

std::optional<std::string> PNDataKit::getCurrentUserLoginToken() {
    return DataEnvironment::sharedDataEnvironment().getToken();
}

PNDataKit::Object PNDataKit::getCurrentUserInfo() { return DataEnvironment::sharedDataEnvironment().getUserInfo(); }

void PNDataKit::setCurrentSessionInfo(const Object& session) {
    auto& core = Messenger::sharedMessenger();
    if (!session) {
        core.currentTribeSessionId.clear();
        core.setCurrentDoderedSession(nullptr);
        return;
    }
    const int type = int(session->integerForKey("type"));
    if (type == kSessionTypeTribe || type == kSessionTypeTribeSystem) {
        core.currentTribeSessionId = session->stringForKey("sessionId");
        return;
    }
    core.setCurrentDoderedSession(session);
}

bool PNDataKit::isDoderedUserOnline(const std::string& userId) {
    return Messenger::sharedMessenger().isDoderedOnline(userId);
}

PNDataKit::Object PNDataKit::getDoderedSessionById(const std::string& sessionId) { return sessionNamed(sessionId); }

PNDataKit::Object PNDataKit::getDoderedPersonById(const std::string& userId) {
    return BuddyBizHelper::getDoderedPersonById(userId);
}

PNDataKit::Object PNDataKit::getLastDoderedMessage(const Object& session) {
    return session ? MessengerUtil::shareInstance().getLastDoderedMessage(session) : nullptr;
}

PNDataKit::Object PNDataKit::insertDoderedSession(int type, const std::string& sessionId,
                                                  const std::optional<std::string>& name, bool withTx) {
    return MessengerUtil::shareInstance().insertDoderedSession(type, sessionId, name, withTx);
}

PNDataKit::Object PNDataKit::insertPZMessage(const std::string& content, const Object& session, int type, int status,
                                             bool outgoing, base::Date time, int64_t messageId,
                                             const std::string& senderId, bool needSave, bool* inserted) {
    MessengerUtil::Insert insert;
    insert.content = content;
    insert.type = type;
    insert.status = status;
    insert.outgoing = outgoing;
    insert.time = time;
    insert.messageId = messageId;
    insert.senderId = senderId;
    return MessengerUtil::shareInstance().insertDoderedMessage(insert, session, needSave, inserted);
}

// --- digests -----------------------------------------------------------------------------------

std::string md5Hash(const std::string& text) { return base::md5Hex(std::string_view(text)); }
std::string sha1Hash(const std::string& text) { return base::sha1Hex(std::string_view(text)); }
std::string md5Hash(const base::Data& bytes) { return base::md5Hex(bytes); }
std::string sha1Hash(const base::Data& bytes) { return base::sha1Hex(bytes); }

}  // namespace messenger
