// The analytics session: its id (one per SDK start), the logged-in user's nick and the
// long-login nick, the current page and control, and page residence times. An account change
// commits the login (1007) and logout (1008) events and refreshes the session header, so
// every later package names the new user.
//
// Contract: the account, page and timing operations are called from the SDK's API queue;
// mIsSessionCreated, mPageState and mPreForegroundResident are atomic because the navigation
// hooks and the engine read them from other threads. The texts are guarded by the session's
// lock. The session reaches its siblings through the runtime (tolerating their absence).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "SDK/Analytics/UTModule.h"
#include "base/Json.h"

class UTSession : public UTRuntimeModule {
public:
    UTSession();

    // "<utdid>_<app key>_<start seconds>".
    std::string generateSessionId() const;

    std::string mSessionId() const;
    std::string mUsernick() const;
    std::string mLongLoginUsernick() const;
    bool mIsSessionCreated() const { return sessionCreated_.load(); }
    void setMIsSessionCreated(bool on) { sessionCreated_.store(on); }
    int32_t mPageState() const { return pageState_.load(); }
    void setMPageState(int32_t state) { pageState_.store(state); }
    int64_t mPreForegroundResident() const { return preForegroundResident_.load(); }

    std::string mCurrentPageName() const;
    void currentPageName(const std::string& name);
    std::string mCurrentControlName() const;
    // An empty name is ignored.
    void currentControlName(const std::string& name);
    int64_t mPageEnterTimestamp() const;

    void pageEnter();
    void pageLeave();
    int64_t getAndResetTotalForegroundResident();
    int64_t getAndResetTotalApplicationResident();
    void reset();

    // Commits 1008 for the old nick and 1007 for the new one as they apply, then refreshes
    // the session header. The same nick again does nothing.
    void updateUserAccount(const std::string& nick, const base::Json& args);
    // Stores the nick as "NK" when the app key is on the white list; whether it was stored.
    bool saveLongLoginUsernick(const std::string& nick);

    const std::vector<std::string>& mWhiteList() const { return mWhiteList_; }

protected:
    void onPreStart() override;
    void onStart() override;
    // A logged-in user gets the logout event before the API queue drains at stop.
    void onPreStop() override;

private:
    void commitAccountEvent(int32_t eventId, const std::string& nick, const base::Json& args);
    void refreshSessionData();

    mutable std::mutex lock_;
    std::string mSessionId_;
    std::string mUsernick_;
    std::string mLongLoginUsernick_;
    std::string mCurrentPageName_;
    std::string mCurrentControlName_;
    int64_t mPageEnterTimestamp_ = 0;
    int64_t mTotalApplicationResident_ = 0;
    int64_t mTotalForegroundResident_ = 0;
    std::atomic<bool> sessionCreated_{false};
    std::atomic<int32_t> pageState_{0};
    std::atomic<int64_t> preForegroundResident_{0};
    std::vector<std::string> mWhiteList_;
};
