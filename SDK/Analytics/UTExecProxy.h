// Stands between the facade and the event executor: applies settings at once and turns every
// tracked call into a call record stamped with the time of the call (milliseconds), which
// the API queue (UTHshaQueue) keeps while the SDK starts and then runs in call order on its
// serial queue, calling the executor.
//
// Method ids of the records: 0 commitEvent, 1 commitEvent(dict), 2 commitEventBegin,
// 3 commitEventEnd, 4 updateUserAccount, 5 updateGPSInfo, 6 userRegister, 7 trade,
// 8 ctrlClicked, 10 itemSelected, 11 pageEnter, 12 pageLeave, 13 pushArrive, 14 pushDisplay,
// 15 pushView, 16 searchKeyword, 18 share, 19 forceUpload. Other ids are ignored.
// Applied at once instead: the settings, page-name choices, page properties and the
// background and foreground switches (main thread).
//
// Contract:
// - The facade calls the public operations on any thread with its interface lock held;
//   onObjectDispatch runs on the API queue's thread.
// - Module hooks: onPreStart makes the executor (pre-started) and the API queue (dispatching
//   off); onStart/onPreStop start and pre-stop the executor; onStop stops it and drains the
//   queue, so every record queued before has run when stop returns.
// - The operations are virtual so that a stand-in proxy can be installed with
//   UT::setExecProxy (embedding and tests).
// - Global navigation tracking: the proxy is the navigation helper's listener; a screen a
//   navigation controller has shown becomes a page enter of its class name at once (main
//   thread, bypassing the API queue), unless the name is excluded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Analytics/UTHshaQueue.h"
#include "SDK/Analytics/UTModule.h"
#include "base/Json.h"
#include "ui/NavigationController.h"

class UTExec;

class UTExecProxy : public UTRuntimeModule,
                    public UTHshaQueueDelegate,
                    public ui::NavigationControllerDelegate {
public:
    using Text = std::optional<std::string>;

    // A record stamped with the current wall-clock time in milliseconds.
    static std::shared_ptr<UTMethodItem> methodItem();

    std::shared_ptr<UTExec> mExec() const;

    // Queue control.
    void turnOnExecDispatch();
    void waitingForDispatchComplete();
    virtual void forceUpload();
    void onObjectDispatch(const std::shared_ptr<UTMethodItem>& item) override;
    void onObjectsDispatch(std::span<const UTMethodItem> items) override;
    // The API queue (for the engine's stop stage); null before pre-start.
    std::shared_ptr<UTHshaQueue> mHshaQueue() const;

    // Settings, applied at once.
    virtual void setKey(const std::string& appKey, const Text& appSecret);
    virtual void setChannel(const std::string& channel);
    virtual void turnOffLogFriendly();
    virtual void turnOnDebug();
    virtual void turnOnSecuritySDKSupport();
    virtual void turnOffCrashHandler();
    virtual Text utsid();
    // The session's page and residence state starts again.
    virtual void reset();
    virtual void useSimplePageName();
    virtual void bindPageName(const base::Json& dict);
    virtual void updatePageProperties(const std::string& pageName, const base::Json& properties);
    // Tracks every navigation controller's shown screens from now on, but for the screens of
    // the excluded class names.
    virtual void turnOnGlobalNavigationTrack(const std::vector<std::string>& excludePages);
    std::vector<std::string> mExcludePages() const;
    virtual void updateUTSIDToCookie(const std::string& url);
    virtual void updateUTCookie(const std::string& url, const base::Json& dict);

    // Navigation listener: did-show only; a screen shown before the SDK has started is queued
    // like a tracked call and entered once it has.
    void navigationControllerDidShowViewController(ui::NavigationController& navigationController,
                                                   ui::ViewController& viewController,
                                                   bool animated) override;

    // Application switches, main thread.
    virtual void enterBackground();
    virtual void enterForeground();

    // Tracked calls, queued.
    // The crash event of the last run, stamped with the time of the crash and committed on
    // the page that was current then (not the page current when it runs).
    void commitPendingCrashEvent(const Text& pageAtCrash, const Text& arg1, const Text& arg2,
                                 const base::Json& args, int64_t crashMillis);
    virtual void commitEvent(const Text& page, int32_t eventId, const Text& arg1,
                             const Text& arg2, const Text& arg3, const base::Json& args);
    virtual void commitEventDict(const std::string& eventId, const base::Json& dict);
    virtual void commitEventBegin(const std::string& eventId, const base::Json& dict);
    virtual void commitEventEnd(const std::string& eventId, const base::Json& dict);
    virtual void pageEnter(const std::string& pageName, const base::Json& args);
    virtual void pageLeave(const std::string& pageName, const base::Json& args);
    // An absent page name means the current page.
    virtual void ctrlClicked(const std::string& controlName, const base::Json& args,
                             const Text& pageName);
    virtual void itemSelected(const std::string& controlName, int32_t index,
                              const base::Json& args, const Text& pageName);
    virtual void updateUserAccount(const std::string& nick, const base::Json& args);
    virtual void updateGPSInfo(const std::string& pageName, double longitude, double latitude,
                               const base::Json& args);
    virtual void userRegister(const std::string& nick, const base::Json& args);
    virtual void trade(const std::string& orderId, const base::Json& args);
    virtual void pushArrive(const std::string& pushName, const base::Json& args);
    virtual void pushDisplay(const std::string& pushName, const base::Json& args);
    virtual void pushView(const std::string& pushName, const base::Json& args);
    virtual void searchKeyword(const std::string& keyword, const std::string& category,
                               const base::Json& args);
    virtual void share(const Text& content, const std::string& category, const base::Json& args);

protected:
    void onPreStart() override;
    void onStart() override;
    void onPreStop() override;
    void onStop() override;

private:
    void enqueue(UTMethodItem&& item);
    // Queues a commitEvent record, written straight into the API queue's slot.
    void enqueueCommit(const Text& page, int32_t eventId, const Text& arg1, const Text& arg2,
                       const Text& arg3, const base::Json& args, int64_t timestamp,
                       bool isCrashOfLastRun);
    static void dispatchTo(UTExec& exec, const UTMethodItem& item);

    mutable std::mutex lock_;
    std::shared_ptr<UTExec> mExec_;
    std::shared_ptr<UTHshaQueue> mHshaQueue_;
    std::vector<std::string> mExcludePages_;
};
