// The login facts the app keeps besides the gateway session: the last login name and the
// single-sign-on flag (user defaults), and the automatic-login token (read from the session).
//
// Contract: class operations only; any thread (user defaults guard themselves), except
// restoreUserInfoToZAPIByUserNick, which runs on the main thread. The writers save the
// defaults at once.
#pragma once

#include <string>

class ZDUserInfoMgr final {
public:
    ZDUserInfoMgr() = delete;

    static void writeSSOLoginFlag(bool sso);
    // False on tablets; else the stored flag.
    static bool userLoginSSO();
    // The session's automatic-login token; "" when there is none.
    static std::string userToken();
    static void saveLastLoginUserName(const std::string& name);
    static void removeLastLoginUserName();
    // On tablets the session's nick alone; else the session's nick, else the stored name,
    // else "".
    static std::string lastLoginUserName();

    // At start-up: moves the nick's login record of earlier app versions
    // ("historyLoginUserInfo") into the gateway session when it holds a session and a sid,
    // then removes every such record (they hold tokens in clear). Then, when the session
    // has a nick and a sid, asks the installed login component whether it is still valid;
    // a valid one is reported to the ad SDK (sid) and to usage analytics (nick).
    static void restoreUserInfoToZAPIByUserNick(const std::string& nick);
};
