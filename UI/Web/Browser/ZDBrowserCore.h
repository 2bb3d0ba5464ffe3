// The front of the dynamic page engine, as the screens that embed a server-described page
// use it: made on a container view, asked to load a resource id with parameters, it asks the
// app server for the page ("ui.getPage"). When the server says the page is not dynamic (a
// type "SYS" or none), or the page cannot be had, it asks its delegate to show the screen's
// own native page instead.
//
// In this form the engine renders no layout packages: a served page is a page it cannot
// show, so its delegate builds the native page for it as for a failed request.
//
// Contract: main thread only. Made with create(container); the container and the delegate
// are held weakly. A core that goes cancels its request, so no callback follows.
#pragma once

#include <memory>
#include <string>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "base/Json.h"

namespace ui {
class ScrollView;
class View;
}  // namespace ui

class ZDBrowserCoreDelegate {
public:
    virtual ~ZDBrowserCoreDelegate() = default;
    // The screen shows its own page: the reply's type is "SYS" or empty, or the page failed.
    virtual void nativePageWillAppear() {}
    virtual void browserDidRendered(ui::ScrollView& /*page*/) {}
    virtual void onBrowserElementClicked(const std::string& /*action*/) {}
    virtual void browserWillBeginDragging(ui::ScrollView& /*page*/) {}
    virtual void browserDidEndDragging(ui::ScrollView& /*page*/, bool /*willDecelerate*/) {}
    virtual void browserDidEndDecelerating(ui::ScrollView& /*page*/) {}
};

class ZDBrowserCore : public ZDLogicEngineDelegate, public std::enable_shared_from_this<ZDBrowserCore> {
public:
    // The page type that means "show your own page".
    static constexpr char kNativePageType[] = "SYS";

    // initWithContainer:.
    static std::shared_ptr<ZDBrowserCore> create(const std::shared_ptr<ui::View>& container);
    ~ZDBrowserCore() override;
    ZDBrowserCore(const ZDBrowserCore&) = delete;
    ZDBrowserCore& operator=(const ZDBrowserCore&) = delete;

    void setDelegate(const std::shared_ptr<ZDBrowserCoreDelegate>& delegate) { delegate_ = delegate; }
    // Asks the app server for the page, with the loading tip up meanwhile.
    void loadWithResourceId(const std::string& resourceId, const base::Json& parameters);

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

private:
    ZDBrowserCore() = default;
    void showNativePage();

    std::weak_ptr<ui::View> container_;
    std::weak_ptr<ZDBrowserCoreDelegate> delegate_;
};
