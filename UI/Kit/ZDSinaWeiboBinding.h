// A screen that binds a Sina Weibo account to the app (the settings screen). When the
// microblog SDK reports that an authorisation this screen started succeeded, the logic layer
// hands it the account's user id and access token, from which it fetches the account's name.
//
// Contract: main thread. The screen registers itself as the logic layer's current share
// screen before it asks the SDK to authorise; the token is kept in memory only.
#pragma once

#include <string>

class ZDSinaWeiboBinding {
public:
    virtual ~ZDSinaWeiboBinding() = default;
    virtual void loadSinaWeiboInfo(const std::string& userId, const std::string& token) = 0;
};
