// The messenger kit's facade for the screens: login, logout, status and every send
// (PNMessageKit), contact operations (PNBuddyKit), group operations (PNTribeKit), the store
// and the current user (PNDataKit), and the digests of texts and bytes (md5Hash, sha1Hash).
//
// Contract: class operations only, main thread (the emoticon send moves on to the
// transmitter's queue itself). Each forwards to the core, the transmitter or the store; a call
// that fails its guard (no session, an empty name or token, no message) does nothing and answers
// nullptr, false or 0.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"
#include "base/Date.h"
#include "store/ManagedObject.h"
#include "store/ManagedObjectContext.h"

namespace ui {
class Image;
}

namespace messenger {

class BuddyUIDelegate;
class TribleUIDelegate;

class PNMessageKit final {
public:
    using Object = std::shared_ptr<store::ManagedObject>;

    // Login with the account name (no site prefix) and its password or token; pwType 0 a
    // password, 1 the stored login token, 128 a password with a check code.
    static void loginToServerWithUserId(const std::string& userId, const std::string& token,
                                        const std::optional<std::string>& checkCode,
                                        const std::optional<std::string>& authCodeUrl, int pwType);
    static void abortLogin();
    static void logout();
    static void manualLogout();
    static bool isAutoLoginOn();
    static void setAutoLoginOn(bool on);
    static void changeSelfLoginStatus(int status);

    static void sendDoderedText(const std::string& text, const Object& session);
    static void sendDoderedGifEmoticon(const std::string& emoticon, const Object& session);
    static void sendDoderedImage(const std::shared_ptr<ui::Image>& image, const Object& session);
    static void sendDoderedAudio(const base::Data& audio, int duration, const std::string& mime,
                                 const base::Data& wavData, const Object& session);
    static void sendDoderedLocationWithLatitude(double latitude, double longitude, const std::string& name,
                                                const Object& session);
    static void sendDoderedKVItemInfo(const std::string& item, const Object& session);
    static void sendDoderedTradeInfo(const std::string& trade, const Object& session);

    // The same by the session's id: nothing when no session has it.
    static void sendDoderedTextWithSessionId(const std::string& text, const std::string& sessionId);
    static void sendDoderedGifEmoticonWithSessionId(const std::string& emoticon, const std::string& sessionId);
    static void sendDoderedImageWithSessionId(const std::shared_ptr<ui::Image>& image, const std::string& sessionId);
    static void sendDoderedAudioWithSessionId(const base::Data& audio, int duration, const std::string& mime,
                                              const base::Data& wavData, const std::string& sessionId);
    static void sendDoderedLocationWithLatitudeWithSessionId(double latitude, double longitude, const std::string& name,
                                                             const std::string& sessionId);
    static void sendDoderedKVItemInfoWithSessionId(const std::string& item, const std::string& sessionId);
    static void sendDoderedTradeInfoWithSessionId(const std::string& trade, const std::string& sessionId);

    static void sendDoderedMessage(const Object& message);
    static void sendDoderedMessage(const Object& message, int status);
    static void sendMpcsDoderedMessage(const Object& message);
    static void sendMpcsDoderedMessage(const Object& message, int status);
    static void sendInputStatusMessage(const std::string& receiverId, uint8_t status);

    // Group sends; nothing for an empty group id. The picture and emoticon forms give the
    // message a new id.
    static void sendTribleText(const std::string& text, const std::string& tribeId);
    static void sendTribeImage(const std::shared_ptr<ui::Image>& image, const std::string& tribeId, bool reSend);
    static void sendTribeGifEmoticon(const std::string& url, bool withCacheImage, const std::string& tribeId,
                                     bool reSend);
    static void reUploadMessageData(const Object& message);
    static void deleteResendMsg(const Object& message);
};

// Contact operations; every result reaches the delegate.
class PNBuddyKit final {
public:
    static std::string getBuddyBizLogicErrorInfoString(int code);
    static void addBuddy(const std::string& userId, const std::optional<std::string>& name,
                         const std::shared_ptr<BuddyUIDelegate>& delegate);
    static void addBuddyWithMsg(const std::string& userId, const std::optional<std::string>& name,
                                const std::string& message, const std::shared_ptr<BuddyUIDelegate>& delegate);
    static void addBuddyByQuestionAnswerWithUid(const std::string& userId, const std::optional<std::string>& name,
                                                const std::string& answer,
                                                const std::shared_ptr<BuddyUIDelegate>& delegate);
    static void addBuddyWithChat(const std::string& userId, const std::optional<std::string>& name,
                                 const std::shared_ptr<BuddyUIDelegate>& delegate);
    static void deleteBuddys(const std::vector<std::string>& userIds, const std::shared_ptr<BuddyUIDelegate>& delegate);
};

// Group operations; every result reaches the delegate.
class PNTribeKit final {
public:
    static void getTribeListWithDelegate(const std::shared_ptr<TribleUIDelegate>& delegate);
    static void getTribeInfo(const std::string& tribeId, const std::shared_ptr<TribleUIDelegate>& delegate);
    static void getTribeMembers(const std::string& tribeId, const std::shared_ptr<TribleUIDelegate>& delegate);
    static void agreeToJoinTribe(const std::string& tribeId, const std::optional<std::string>& inviteMsg,
                                 bool agreement, const std::shared_ptr<TribleUIDelegate>& delegate);
    static void exitTribe(const std::string& tribeId, const std::shared_ptr<TribleUIDelegate>& delegate);
};

class PNDataKit final {
public:
    using Object = std::shared_ptr<store::ManagedObject>;

    static std::shared_ptr<store::ManagedObjectContext> pnManagedObjectContext();
    static bool pnSaveCoreData();
    static void setPNClientVersion(const std::string& version);  // does nothing
    static std::string getPNClientVersion();
    static bool hasAnybodyLogined();
    static std::string getCurrentUserId();
    static std::string getCurrentUserIdWithoutSite();
    static std::optional<std::string> getCurrentUserLoginToken();
    static Object getCurrentUserInfo();
    // nullptr clears the open chat and group; a group session names the open group and keeps
    // the open chat; any other session becomes the open chat.
    static void setCurrentSessionInfo(const Object& session);
    static bool isDoderedUserOnline(const std::string& userId);
    static Object getDoderedSessionById(const std::string& sessionId);
    static Object getDoderedPersonById(const std::string& userId);
    static Object getLastDoderedMessage(const Object& session);
    static Object insertDoderedSession(int type, const std::string& sessionId, const std::optional<std::string>& name,
                                       bool withTx);
    static Object insertPZMessage(const std::string& content, const Object& session, int type, int status,
                                  bool outgoing, base::Date time, int64_t messageId, const std::string& senderId,
                                  bool needSave, bool* inserted = nullptr);
};

// Lower-case hexadecimal digests of a text's UTF-8 bytes, or of bytes.
std::string md5Hash(const std::string& text);
std::string sha1Hash(const std::string& text);
std::string md5Hash(const base::Data& bytes);
std::string sha1Hash(const base::Data& bytes);

}  // namespace messenger
