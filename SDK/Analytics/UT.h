// The analytics SDK's public entry point: class operations only. Each checks its arguments
// on the caller's thread (a bad one is dropped with one app-log line "<tag>: <text>",
// never raised), then, under the recursive interface lock "callInterfaceLock", hands the
// call to the exec proxy of the engine. Without an engine the call is dropped silently.
//
// Life cycle: preInit (creates the engine; settings apply at once from then on, tracked
// calls are kept by the API queue), init (starts the engine on a background queue; kept
// calls then run in order with the times at which they were made), uninit (stops the
// engine after every queued call has run, and releases it).
//
// Contract: any thread. The interface lock serialises facade calls, preInit, uninit and the
// start task; it is held while the proxy applies a setting or queues a record, through
// forceUpload's drain and through the whole stop stage.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

class UTExecProxy;

namespace ui {
class Responder;
}

// A page given as a name or as a screen object; its page value is "" for no page, the name
// itself, or the object's class name.
class UTPage final {
public:
    UTPage() = default;
    UTPage(std::nullopt_t) {}
    UTPage(const char* name) : present_(name != nullptr), value_(name ? name : "") {}
    UTPage(std::string name) : present_(true), value_(std::move(name)) {}
    UTPage(const std::optional<std::string>& name)
        : present_(name.has_value()), value_(name.value_or("")) {}
    UTPage(const ui::Responder& object);

    bool isPresent() const { return present_; }
    const std::string& value() const { return value_; }

private:
    bool present_ = false;
    std::string value_;
};

class UT final {
public:
    using Text = std::optional<std::string>;
    UT() = delete;

    // Life cycle.
    static void preInit();
    static void init();
    static void uninit();

    // Settings.
    static void setKey(const Text& appKey, const Text& appSecret);
    static void setChannel(const Text& channel);
    static void turnOffLogFriendly();
    static void turnOnDebug();
    static void turnOnSecuritySDKSupport();
    // Puts back the signal and terminate handlers that were there before the SDK's.
    static void turnOffCrashHandler();
    // Waits until every earlier queued call has run, then queues an upload.
    static void forceUpload();
    // Page names: cut controller class names before "Controller"; a map from controller
    // class or page name to page name (replaces the earlier map; an empty one is rejected).
    static void useSimplePageName();
    static void bindPageName(const base::Json& dict);
    // Tracks the screens every navigation controller shows as page enters, but for the
    // screens whose controller class names are listed.
    static void turnOnGlobalNavigationTrack(const std::vector<std::string>& excludePages = {});
    // The analytics cookies of web pages: the session id ("utsid") on the URL's host, and
    // the pairs merged into the URL's "utkey" cookie. Empty URLs or pairs are rejected.
    static void updateUTSIDToCookie(const Text& url);
    static void updateUTCookie(const Text& url, const base::Json& dict);
    // Properties written with the page's event when it is left; applied at once. An absent
    // page, empty page value or absent properties are dropped silently.
    static void updatePageProperties(const UTPage& page, const base::Json& properties);
    // The application resigned or regained the active state (main thread).
    static void enterBackground();
    static void enterForeground();

    // Tracked events. Event ids below 1 are rejected; an empty page value is dropped.
    static void commitEvent(const UTPage& page, int32_t eventId, const Text& arg1,
                            const Text& arg2, const Text& arg3, const base::Json& args);
    // The short forms commit on "Page_Extend".
    static void commitEvent(int32_t eventId, const Text& arg1 = std::nullopt,
                            const Text& arg2 = std::nullopt, const Text& arg3 = std::nullopt,
                            const base::Json& args = nullptr);
    // A custom event by id text; an empty id is dropped.
    static void commitEvent(const Text& eventId, const base::Json& dict);
    // Timed custom events; an empty id is dropped.
    static void commitEventBegin(const Text& eventId, const base::Json& dict = nullptr);
    static void commitEventEnd(const Text& eventId, const base::Json& dict = nullptr);
    // Pages. An absent page is rejected; an empty page value is dropped silently.
    static void pageEnter(const UTPage& page, const base::Json& args = nullptr);
    static void pageLeave(const UTPage& page, const base::Json& args = nullptr);
    // Control clicks and item selections, on the current page or on a given one.
    static void ctrlClicked(const Text& controlName, const base::Json& args = nullptr);
    static void ctrlClickedOnPage(const Text& controlName, const UTPage& page,
                                  const base::Json& args = nullptr);
    static void itemSelected(const Text& controlName, int32_t index,
                             const base::Json& args = nullptr);
    static void itemSelectedOnPage(const Text& controlName, const UTPage& page, int32_t index,
                                   const base::Json& args = nullptr);
    static void searchKeyword(const Text& keyword, const Text& category,
                              const base::Json& args = nullptr);
    static void share(const Text& content, const Text& category, const base::Json& args = nullptr);
    static void trade(const Text& orderId, const base::Json& args = nullptr);
    static void pushArrive(const Text& pushName, const base::Json& args = nullptr);
    static void pushDisplay(const Text& pushName, const base::Json& args = nullptr);
    static void pushView(const Text& pushName, const base::Json& args = nullptr);
    static void userRegister(const Text& nick, const base::Json& args = nullptr);
    // Tells the SDK who the current user is; an empty nick means logged out. A missing nick,
    // or one holding a line feed or "||", is rejected.
    static void updateUserAccount(const Text& nick, const base::Json& args = nullptr);
    static void updateGPSInfo(const Text& pageName, double longitude, double latitude,
                              const base::Json& args = nullptr);

    // The current analytics session id; nullopt without an engine.
    static Text utsid();
    // The durable device id; works without an engine.
    static Text utdid();

    // The exec proxy calls go to: the installed one (UT::setExecProxy), else the running
    // engine's; null when there is neither.
    static std::shared_ptr<UTExecProxy> getExecProxy();
    // Installs a proxy that takes the place of the engine's (null removes it).
    static void setExecProxy(std::shared_ptr<UTExecProxy> proxy);

    // Absent, or holding neither a line feed nor "||" (the record field separator).
    static bool isFieldFormatOK(const Text& text);
};
