// The messenger's web services (profile, operations, online-status, plug-in and upload
// services), on the sandbox's HTTP server under /pnweb/ (the operations server under
// /pnweb/ops/). Every call carries "ver" and "token": the hashed login token, hex MD5 of the hex
// MD5 of a token the messenger server gave the account, followed by "_v1". The token comes in
// the "token" request header (GET) or as a form field (POST); a token in the URL is refused.
// "userId" names the account (with its 8-character site prefix) where the call is made for the
// caller; calls that name another user are made for the token's account.
//
// Profile service:
// - GET  api/pnuser/setting.json?settingKey=all|<key>: the account's settings, or the one.
// - POST api/pnuser/updateSetting.json? settingKey, settingValue: stores one setting.
// - GET  api/pnuser/updateClientInfo.json? ttid (required), md5_mac: keeps the client's facts.
// - GET  api/pzuser/user.json? userId (without site prefix): one profile, kv_id without prefix;
//   the caller's own one adds phone_num, userIdentity and settingValues.
// - GET  api/pzuser/userList.json? uids, POST api/v2/users/profiles.json uids ("id," each,
//   with prefix): data.users, profiles with kv_id prefixed.
// - GET  api/v2/account/profile.json?: the caller's profile with user_id (prefixed).
// - POST api/pzuser/updateAvatar.json: a multipart image part becomes the account's avatar,
//   served at pnweb/avatar/<digest>.jpg; data.url names it.
// - POST api/v2/contacts.json?PUT=true: contacts, the phone digests of the caller's address
//   book (comma-separated); GET api/v2/contacts/activated.json: the accounts among them, under
//   data.contacts ({kv_id, md5_phone}).
// Profiles: nick as kvnick, a phone number drawn from the nick (its MD5 as md5_phone), the
// uploaded avatar when there is one, userIdentity 1 for sellers.
// Operations: GET ops/kivworld/menu.json, ops/prizetree/typeList.json: fixed lists in data.
// Online status (plain text): GET muliuserstatus.aw? uids -> "<uid>:<0|1>;" per id;
// getRealCid.aw? cid -> "realcid='<cid>';" for an account (an empty id otherwise); the light
// form toId, fromId (both "derodizu" + nick), charset takes no credentials and answers
// "realcid='derodizu<nick>';" for an account toId names (an empty id otherwise; 400 without ids).
// Uploads (POST multipart, the file under "file_data"): mobileimweb/fileupload/uploadPriFile/uid
// (receiver_id, message_id, type 1 with mimetype jpg and a JPEG, or type 2 with amr and an
// AMR file, mediaSize its length). Files are kept in uploads/ and served at
// pnweb/files/<digest>.<ext>; the reply names them ({"code":200,"url":..,"data":{"url":..}}).
// The group file proxy: upload (tid, filename, msgid, type 1, a JPEG or PNG of filesize bytes)
// and uploadDoll (tid, msgid, type 4, percent-encoded dollUrl and filename; no file) answer
// {"code":200, "ftsip", "ftsport", "ssession", "filesize"}; fetch?ssession= serves a picture.
// Refused uploads (setUploadsRefused) refuse these too.
// Plug-ins: GET mobileimweb/pnplugin/userplugin.json? userId, requesttype 1 (the account's
// plug-ins with their modification times, plugin_id_list), 2 (pluginids "a,b": details with
// the account's install state, plugin_detail_list), 3 or 4 (install or uninstall the ids);
// four sample plug-ins, 104 withdrawn (abandoned); install states kept per account. Replies
// carry retCode (0 success; errors with msg).
//
// Cloud history: POST imcloud/... (MessengerCloudHistory.h has the calls, their credentials
// and their error forms).
// Errors, in the service's form {"code":<n>,"msg":<text>}: 400 a parameter missing or a token
// in the URL, 401 a token that is not the account's, 404 an unknown path. State is kept in
// <data>/messenger-web/ (settings.json, web.json, avatars/, uploads/).
//
// What it receives is noted in the call record (road "messenger-web"): paths and accounts,
// never tokens.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "sandbox/Road.h"

namespace httplib {
struct Request;
}

namespace sandbox {

class MessengerCloudHistory;

class MessengerWebRoad final : public Road {
public:
    static constexpr char kSitePrefix[] = "rorivoru";
    // Whether a hashed token belongs to an account's login (the messenger server's tokens).
    using TokenCheck = std::function<bool(const std::string& nick, const std::string& hashedToken)>;
    // The messenger's accounts and who is online, from the messenger server.
    struct Accounts {
        std::function<std::vector<std::string>()> list;
        std::function<bool(const std::string&)> isOnline;
        std::function<bool(const std::string&)> isSeller;
        // The account's mobile number and its salted phone hash, as the messenger server
        // carries them in contact lists: one number per account across the marketplace.
        std::function<std::string(const std::string&)> phoneNumber;
        std::function<std::string(const std::string&)> phoneHash;
        // The picture road's path ("/img/logo-3.png") of the avatar an account has when it
        // uploaded none (a seller's: its shop's logo); empty for none.
        std::function<std::string(const std::string&)> picture;
    };

    MessengerWebRoad(const std::string& dataFolder, TokenCheck tokenCheck);

    std::string name() const override { return "messenger-web"; }
    std::string basePath() const override { return "/pnweb/"; }
    // Pictures and voice clips as the phone took them.
    size_t maxBodyBytes() const override { return 16 * 1024 * 1024; }
    bool prepare() override;
    void install(httplib::Server& server) override;
    void refuse(int status, httplib::Response& response) const override;
    void setAccounts(Accounts accounts) { accounts_ = std::move(accounts); }
    // The cloud-history service's records, served under imcloud/ (MessengerCloudHistory.h).
    void setCloudHistory(std::shared_ptr<MessengerCloudHistory> history) { cloudHistory_ = std::move(history); }
    // While set, chat media and group uploads are answered with the service's "busy" error (code 503).
    void setUploadsRefused(bool refused) { uploadsRefused_ = refused; }

    base::Json settingsOf(const std::string& nick) const;
    // What the service keeps: "clients", "contacts", "avatars", "plugins", "uploads" by nick.
    base::Json stateOf(const std::string& section, const std::string& nick) const;

    // The account a call is made for after its credentials are checked (`byUserId`: the
    // userId parameter names it), or nullopt with the error answered. Every service, the
    // plug-in server included, takes the hashed token only, never the login token itself.
    std::optional<std::string> caller(const httplib::Request& request, httplib::Response& response,
                                      bool byUserId) const;
    static void answer(httplib::Response& response, const base::Json& data);
    static void answerError(httplib::Response& response, int code, const std::string& message);
    static std::string parameter(const httplib::Request& request, const std::string& key);

private:
    std::string settingsPath() const;
    std::string statePath() const;
    base::Json profileOf(const std::string& nick, bool own, const std::string& baseUrl) const;
    bool isAccount(const std::string& nick) const;
    void setState(const std::string& section, const std::string& nick, base::Json value);
    void installProfiles(httplib::Server& server);
    void installOperations(httplib::Server& server);
    void installPlugins(httplib::Server& server);
    void installUploads(httplib::Server& server);
    void installCloudHistory(httplib::Server& server);
    // Keeps an uploaded file and answers its URL; `data` (a JSON object) adds to the reply's
    // "data".
    void keepUpload(const httplib::Request& request, httplib::Response& response, const std::string& nick,
                    const std::string& content, const std::string& extension, const std::string& messageId,
                    base::Json data = base::Json::object());

    std::string folder_;
    TokenCheck tokenCheck_;
    Accounts accounts_;
    mutable std::mutex mutex_;
    base::Json settings_ = base::Json::object();  // nick -> {key: value}
    base::Json state_ = base::Json::object();     // section -> nick -> value
    std::atomic<bool> uploadsRefused_{false};
    std::shared_ptr<MessengerCloudHistory> cloudHistory_;
};

}  // namespace sandbox
