// The event executor: every queued call ends here and becomes an event handed to the tracer,
// or a change of state: the commit path (page resolution, the record-safe check, the record
// index, the urgent-upload rule), custom, timed and business events, the account change,
// the settings the exec proxy applies, the uploads, and page and control tracking with the
// background and foreground switches.
//
// Page tracking: one page event (2001) per visit, written when the page is left, carrying
// the previous page, the last control tapped before the visit, the milliseconds spent and
// the page's properties. Entered pages are kept under one key, the full page name
// ("Page_..."), for store, lookup and removal alike.
//
// Contract: queued operations run on the API queue, settings on the caller's thread, page
// enters from navigation and the switches on the main thread. Every page path (enter,
// leave, properties, clicks, selections, the switches) holds the executor's recursive page
// lock, which so also guards the session's current page, current control and page state;
// the commit path holds the recursive lock "COMMIT_EVENT_LOCK". Lock order: page lock, then
// commit lock. Timed events are used only on the API queue. Siblings (session, tracer,
// protocol, uploader, soft configuration, variables) are reached through the runtime; a
// missing one is skipped.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>

#include "SDK/Analytics/UTDurationEventItem.h"
#include "SDK/Analytics/UTEventProperties.h"
#include "SDK/Analytics/UTModule.h"
#include "SDK/Analytics/UTPageEventDelayItem.h"
#include "base/Json.h"
#include "base/Lock.h"

class UTCookieHelper;

class UTExec : public UTRuntimeModule {
public:
    using Text = std::optional<std::string>;

    // Always true. An absent page takes the session's current page, then "Page_Undefined";
    // event 1 (crash) always takes the session's current page.
    bool commitEvent(const Text& page, int32_t eventId, const Text& arg1, const Text& arg2,
                     const Text& arg3, const base::Json& args, int64_t timestamp);
    // The same with the properties as the API queue's record holds them.
    bool commitEvent(const Text& page, int32_t eventId, const Text& arg1, const Text& arg2,
                     const Text& arg3, const UTEventProperties& properties, int64_t timestamp);
    // The crash event (1) of the last run, on the page that was current at the crash; with
    // no page then, nothing is written (as for a crash event without a current page).
    void commitCrashEvent(const Text& pageAtCrash, const Text& arg1, const Text& arg2,
                          const base::Json& args, int64_t timestamp);
    void commitCrashEvent(const Text& pageAtCrash, const Text& arg1, const Text& arg2,
                          const UTEventProperties& properties, int64_t timestamp);

    // A whole match of [0-9_a-zA-Z]+.
    static bool eventIDValid(const std::string& eventId);
    void commitEventDict(const std::string& eventId, const base::Json& dict, int64_t timestamp);
    // Timed custom events: a second begin with the same id restarts the measurement; an end
    // commits the merged properties and the milliseconds since the begin (0 when negative).
    void commitEventBegin(const std::string& eventId, const base::Json& dict, int64_t timestamp);
    void commitEventEnd(const std::string& eventId, const base::Json& dict, int64_t timestamp);

    void updateGPSInfo(const std::string& pageName, const std::string& longitude,
                       const std::string& latitude, const base::Json& args, int64_t timestamp);
    void userRegister(const std::string& nick, const base::Json& args, int64_t timestamp);
    void trade(const std::string& orderId, const base::Json& args, int64_t timestamp);
    void pushArrive(const std::string& pushName, const base::Json& args, int64_t timestamp);
    void pushDisplay(const std::string& pushName, const base::Json& args, int64_t timestamp);
    void pushView(const std::string& pushName, const base::Json& args, int64_t timestamp);
    void searchKeyword(const std::string& keyword, const std::string& category,
                       const base::Json& args, int64_t timestamp);
    void share(const Text& content, const std::string& category, const base::Json& args,
               int64_t timestamp);
    void updateUserAccount(const std::string& nick, const base::Json& args, int64_t timestamp);

    // Settings.
    void setKey(const std::string& appKey, const Text& appSecret);
    void setChannel(const std::string& channel);
    void turnOffLogFriendly();
    void turnOnDebug();
    void turnOnSecuritySDKSupport();
    void turnOffCrashHandler();
    Text utsid();
    void reset();
    // The tracking cookies (the executor's cookie helper, made at pre-start).
    void updateUTSIDToCookie(const std::string& url);
    void updateUTCookie(const std::string& url, const base::Json& dict);
    std::shared_ptr<UTCookieHelper> mCookieHelper() const;

    // Page names.
    // "-" for absent; the name when it begins with "Page_" or "page_"; else "Page_<name>".
    static std::string fullPageName(const Text& name);
    // "-" for absent; the name without a "Page_"/"page_" prefix.
    static std::string simplePageName(const Text& name);
    // The bound name, then cut before the first "Controller" (not at the start) when simple
    // names are on.
    std::string resolvedPageName(const std::string& name);
    void useSimplePageName();
    void bindPageName(const base::Json& dict);

    // Page and control tracking.
    void pageEnter(const std::string& pageName, const base::Json& args, int64_t timestamp);
    void pageLeave(const std::string& pageName, const base::Json& args, int64_t timestamp);
    void pageLeaveToBackgroundProxy(const std::string& pageName, const base::Json& args,
                                    int64_t timestamp);
    void updatePageProperties(const std::string& pageName, const base::Json& properties);
    void ctrlClicked(const std::string& controlName, const base::Json& args, const Text& pageName,
                     int64_t timestamp);
    void itemSelected(const std::string& controlName, const std::string& index,
                      const base::Json& args, const Text& pageName, int64_t timestamp);

    // Background and foreground switches (main thread).
    void preEnterBackground();
    // Marks the background; keeps the app running (a background task) until the API queue
    // has run, the normal upload has started and 3 more seconds have passed on base::Clock.
    void enterBackground();
    void preEnterForeground();
    void enterForeground();

    // Uploads.
    void urgentUpload(int32_t eventId);
    void urgentUpload();
    void normalUpload();
    void forceUpload();

    int32_t mTraceIndex() const { return traceIndex_.load(); }

protected:
    // Makes and pre-starts the cookie helper; start starts it.
    void onPreStart() override;
    void onStart() override;

private:
    enum class CurrentPage { Taken, NotTaken };
    // The session's current page name; none without a session or a page.
    Text currentPageName();
    // Traces the event on `page`; without one, on the session's current page (unless not
    // taken), else logs that there is no page.
    void commitOnPage(const Text& page, int32_t eventId, const Text& arg1, const Text& arg2,
                      const Text& arg3, const UTEventProperties& properties, int64_t timestamp,
                      CurrentPage fallback = CurrentPage::Taken);
    void controlEvent(const char* tag, int32_t eventId, const std::string& controlName,
                      const Text& arg3, const base::Json& args, const Text& pageName,
                      int64_t timestamp);
    bool trace(const std::string& page, int32_t eventId, const Text& arg1, const Text& arg2,
               const Text& arg3, const UTEventProperties& properties, int64_t timestamp);

    std::atomic<int32_t> traceIndex_{0};
    bool mPageUrgentUploadState_ = false;
    bool mUvEventUrgentUploadState_ = false;

    std::atomic<bool> mIsUseSimplePageName_{false};
    base::RecursiveLock mPageEventCacheOptLock_;  // "PAGE_EVENT_CACHE_OPT_LOCK"
    base::Json mPageNameDict_;                                           // page lock
    std::map<std::string, UTPageEventDelayItem> mPageEventCache_;        // page lock
    std::map<std::string, UTDurationEventItem> mDurationEvents_;         // API queue
    mutable std::mutex cookieHelperLock_;
    std::shared_ptr<UTCookieHelper> mCookieHelper_;
};
