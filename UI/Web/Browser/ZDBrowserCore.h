// The front of the dynamic page engine: a screen makes it on a container view and asks it to
// load a resource id with parameters. It asks the app server for the page ("ui.getPage",
// sending the versions of the layout and content packages it has cached), keeps what
// changed, fetches the component libraries the layout names that are missing ("ui.getLibs"),
// then parses, binds and scales the page on a background queue and renders it on the main
// thread as a scrollable native page in the container. A tapped element's click script goes
// to the delegate (the app runs it as an action string).
//
// The delegate is asked to show its own native page instead when the server says the page
// is not dynamic (type "SYS" or none), when a request fails, when there is no layout, when a
// library is still missing after "ui.getLibs", when a package is refused by the store, and
// when the layout's reference width (or a component's width) is 0.
//
// A layout may name one of its libraries as its "script": that library's "script" text is an
// animation script, played over the rendered page from its start (an intro that ends, or a
// scene that keeps listening to taps on its objects). Like every library it is stored only
// when its digest is the one the layout names, so no script runs that the layout did not
// vouch for. The script's layer lets through every touch that lands on none of its objects;
// a script that ends takes its layer away, and one that fails to compile plays nothing.
//
// Contract: main thread only (the parse step runs on the global queue with packages read
// beforehand). Made with create(container); the container and the delegate are held weakly.
// A new load replaces the earlier render in the container and drops the result of a parse
// still under way. A core that goes cancels its requests, so no callback follows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "UI/Web/Browser/ZDBrowserPage.h"
#include "base/Json.h"
#include "ui/ScrollView.h"

class UIAnimationDirector;
class ZDBrowserParser;
class ZDBrowserUIFactory;
class ZDImagePoolBinder;
class ZDBrowserCache;
struct ZDBrowserPackage;

namespace ui {
class ImageView;
class View;
}  // namespace ui

class ZDBrowserCoreDelegate {
public:
    virtual ~ZDBrowserCoreDelegate() = default;
    // An element with a click action was tapped; the argument is the action's script.
    virtual void onBrowserElementClicked(const std::string& /*script*/) {}
    // The screen shows its own page instead of a dynamic one.
    virtual void nativePageWillAppear() {}
    virtual void browserDidRendered(ui::ScrollView& /*page*/) {}
    virtual void browserWillBeginDragging(ui::ScrollView& /*page*/) {}
    virtual void browserDidEndDragging(ui::ScrollView& /*page*/, bool /*willDecelerate*/) {}
    virtual void browserDidScroll(ui::ScrollView& /*page*/) {}
    virtual void browserDidEndDecelerating(ui::ScrollView& /*page*/) {}
};

class ZDBrowserCore : public ZDLogicEngineDelegate,
                      public ZDBrowserUIEventProtocol,
                      public ui::ScrollViewDelegate,
                      public std::enable_shared_from_this<ZDBrowserCore> {
public:
    // The page type that means "show your own page".
    static constexpr char kNativePageType[] = "SYS";

    // initWithContainer:.
    static std::shared_ptr<ZDBrowserCore> create(const std::shared_ptr<ui::View>& container);
    ~ZDBrowserCore() override;
    ZDBrowserCore(const ZDBrowserCore&) = delete;
    ZDBrowserCore& operator=(const ZDBrowserCore&) = delete;

    void setDelegate(const std::shared_ptr<ZDBrowserCoreDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<ui::View> rootContainer() const { return container_.lock(); }
    const std::shared_ptr<ZDBrowserPage>& mainPage() const { return mainPage_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    // The director playing the page's script, while it plays.
    const std::shared_ptr<UIAnimationDirector>& scriptDirector() const { return director_; }

    // Asks the app server for the page, with the loading tip up meanwhile. The parameters
    // are an object (a missing one counts as empty).
    void loadWithResourceId(const std::string& resourceId, const base::Json& parameters);
    // "<resource>/<type>?k=v&k=v" in the parameters' order; "<resource>/<type>" without any.
    static std::string packageId(const std::string& resourceId, const std::string& type, const base::Json& parameters);
    const std::string& requestedLayoutId() const { return reqLayoutId_; }
    const std::string& requestedContentId() const { return reqContentId_; }

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // Builds the page from the cached packages off the main thread, then renders it.
    void parseAndRenderPage();
    // An element's action fired: its script goes to the delegate.
    bool onTrigger(const ZDBrowserAction& action, ZDBrowserPage& page) override;

    void scrollViewDidScroll(ui::ScrollView& view) override;
    void scrollViewWillBeginDragging(ui::ScrollView& view) override;
    void scrollViewDidEndDragging(ui::ScrollView& view, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& view) override;

private:
    ZDBrowserCore() = default;
    void pageReceived(ZDURLRequest& request, const std::shared_ptr<ZDResponse>& data);
    void libsReceived(ZDURLRequest& request, const std::shared_ptr<ZDResponse>& data);
    void render(const std::shared_ptr<ZDBrowserPage>& page, uint64_t generation);
    void removeRender();
    void playPageScript(const ZDBrowserPackage& layout, ui::Size pageSize);
    void stopPageScript();
    struct ScriptWatcher;
    void showNativePage(const char* reason);

    std::shared_ptr<ZDBrowserParser> parser_;
    std::shared_ptr<ZDBrowserUIFactory> uiFactory_;
    std::shared_ptr<ZDImagePoolBinder> binder_;
    std::shared_ptr<ZDBrowserPage> mainPage_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::ImageView> backgroundImageView_;
    std::shared_ptr<ui::View> scriptLayer_;
    std::shared_ptr<UIAnimationDirector> director_;
    std::shared_ptr<ScriptWatcher> scriptWatcher_;
    std::string reqLayoutId_, reqContentId_;
    uint64_t generation_ = 0;  // one more for each load: a stale parse result is dropped
    std::weak_ptr<ui::View> container_;
    std::weak_ptr<ZDBrowserCoreDelegate> delegate_;
};
