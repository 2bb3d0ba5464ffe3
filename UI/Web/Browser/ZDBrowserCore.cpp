#include "UI/Web/Browser/ZDBrowserCore.h"

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDBrowserResponses.h"
#include "Logic/Engine/ZDLogicEngine_Browser.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "UI/Web/Browser/ZDBrowserCache.h"
#include "UI/Web/Browser/ZDBrowserControls.h"
#include "UI/Web/Browser/ZDBrowserDataManager.h"
#include "UI/Web/Browser/ZDBrowserParser.h"
#include "UI/Web/Browser/ZDImagePoolBinder.h"
#include "UI/Web/UIAnimationDirector.h"
#include "base/AppLog.h"
#include "base/Bundle.h"
#include "base/DispatchQueue.h"
#include "base/JsonRead.h"
#include "base/RunLoop.h"
#include "ui/ImageView.h"

#include <algorithm>
#include "ui/Screen.h"

namespace {

// What a page request carries, to compare the reply's versions with.
struct BrowserPageRequestInfo {
    uint64_t cversion = 0;
    uint64_t lversion = 0;
    std::string resId;
    base::Json params;
};

// The library ids of a layout's "libs" text, in order (empty pieces left out).
std::vector<std::string> browserLibraryIds(const ZDBrowserPackage& layout) {
    std::vector<std::string> ids;
    const std::string text = base::jsonString(layout.data, "libs");
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) ids.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return ids;
}

// The layer a page's script plays in: a touch goes to the script only when it lands on one of
// the script's objects; on the layer, the director or a scene's backdrop it reaches the page.
class BrowserScriptLayer final : public ui::View {
public:
    static std::shared_ptr<BrowserScriptLayer> create(const ui::Rect& frame) {
        auto layer = std::shared_ptr<BrowserScriptLayer>(new BrowserScriptLayer());
        layer->initWithFrame(frame);
        layer->setBackgroundColor(ui::Color::clear());
        return layer;
    }
    std::shared_ptr<ui::View> hitTest(ui::Point point, ui::Event* event) override {
        auto hit = ui::View::hitTest(point, event);
        if (!hit || hit.get() == this || hit->superview().get() == this) return nullptr;
        auto parent = hit->superview();
        if (parent && parent->superview().get() == this) return nullptr;  // a scene's backdrop
        return hit;
    }

private:
    BrowserScriptLayer() = default;
};

}  // namespace

// Takes the script's layer away when the script ends.
struct ZDBrowserCore::ScriptWatcher final : UIAnimationDirectorDelegate {
    std::weak_ptr<ZDBrowserCore> core;
    void didAnimationFinish(UIAnimationDirector& director) override {
        // Later, outside the director's own call; only if it is still the page's script then.
        std::weak_ptr<ui::View> ended = director.sharedFromThis();
        base::dispatchMain([weak = core, ended] {
            auto later = weak.lock();
            auto finished = ended.lock();
            if (later && finished && later->director_ == finished) later->stopPageScript();
        });
    }
    // A line that fails ends the script: what it had shown goes with it.
    void didAnimationExecutionFail(UIAnimationDirector& director) override { didAnimationFinish(director); }
};

std::shared_ptr<ZDBrowserCore> ZDBrowserCore::create(const std::shared_ptr<ui::View>& container) {
    std::shared_ptr<ZDBrowserCore> core(new ZDBrowserCore());
    core->parser_ = std::make_shared<ZDBrowserParser>();
    core->parser_->registerViewMap();
    core->uiFactory_ = std::make_shared<ZDBrowserUIFactory>();
    core->binder_ = ZDImagePoolBinder::create();
    core->container_ = container;
    return core;
}

ZDBrowserCore::~ZDBrowserCore() {
    if (scrollView_) scrollView_->setDelegate(nullptr);
    ZDLogicEngine::sharedEngine()->cancelRequest(this);
}

std::string ZDBrowserCore::packageId(const std::string& resourceId, const std::string& type,
                                     const base::Json& parameters) {
    std::string id = resourceId + "/" + type + "?";
    if (parameters.is_object())
        for (const auto& [key, value] : parameters.items())
            id += key + "=" + (value.is_string() ? value.get<std::string>() : value.dump()) + "&";
    id.pop_back();
    return id;
}

void ZDBrowserCore::loadWithResourceId(const std::string& resourceId, const base::Json& parameters) {
    const base::Json params = parameters.is_object() ? parameters : base::Json::object();
    ++generation_;
    auto cache = ZDBrowserCache::sharedInstance();
    reqLayoutId_ = packageId(resourceId, "layout", params);
    const auto layout = cache->getLayout(reqLayoutId_);
    reqContentId_ = packageId(resourceId, "content", params);
    const auto content = cache->getContent(reqContentId_);
    BrowserPageRequestInfo info{content ? content->version : 0, layout ? layout->version : 0, resourceId, params};
    const uint64_t cversion = info.cversion, lversion = info.lversion;
    if (!ZDLogicEngine_Browser::sharedEngine()->getPage(resourceId, cversion, lversion, params, std::move(info),
                                                        shared_from_this())) {
        showNativePage("the page could not be asked for");
        return;
    }
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
}

void ZDBrowserCore::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                         const std::shared_ptr<ZDResponse>& data) {
    if (request.publicCMDID == ZDLogicEngine_Browser::kGetPage)
        pageReceived(request, data);
    else if (request.publicCMDID == ZDLogicEngine_Browser::kGetLibs)
        libsReceived(request, data);
}

void ZDBrowserCore::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>&) {
    ZDTipsManager::sharedManager()->cleanUp(true);
    showNativePage("the request failed");
}

void ZDBrowserCore::pageReceived(ZDURLRequest& request, const std::shared_ptr<ZDResponse>& data) {
    auto page = std::dynamic_pointer_cast<ZDGetPageResponse>(data);
    const auto* sent = std::any_cast<BrowserPageRequestInfo>(&request.userInfo);
    if (!page || !sent) return;
    if (page->ui.empty() || page->ui == kNativePageType) {
        // The loading tip is left to the screen's own page.
        showNativePage(nullptr);
        return;
    }
    auto store = ZDBrowserCache::sharedInstance()->dataManager();
    if (page->lversion > sent->lversion &&
        !store->storeLayout(reqLayoutId_, page->lversion, page->layout, request.url)) {
        ZDTipsManager::sharedManager()->cleanUp(true);
        showNativePage("its layout was refused");
        return;
    }
    if (page->cversion > sent->cversion &&
        !store->storeContent(reqContentId_, page->cversion, page->content, request.url)) {
        ZDTipsManager::sharedManager()->cleanUp(true);
        showNativePage("its content was refused");
        return;
    }
    auto cache = ZDBrowserCache::sharedInstance();
    auto layout = cache->getLayout(reqLayoutId_);
    if (!layout) {
        ZDTipsManager::sharedManager()->cleanUp(true);
        showNativePage("there is no layout");
        return;
    }
    base::Json missing = base::Json::array();
    for (const std::string& id : browserLibraryIds(*layout))
        if (!cache->getLib(id)) missing.push_back(id);
    if (missing.empty()) {
        parseAndRenderPage();
        return;
    }
    if (!ZDLogicEngine_Browser::sharedEngine()->getLibs(missing, shared_from_this())) {
        ZDTipsManager::sharedManager()->cleanUp(true);
        showNativePage("its libraries could not be asked for");
    }
}

void ZDBrowserCore::libsReceived(ZDURLRequest& request, const std::shared_ptr<ZDResponse>& data) {
    auto reply = std::dynamic_pointer_cast<ZDGetLibsResponse>(data);
    if (!reply) return;
    auto cache = ZDBrowserCache::sharedInstance();
    auto layout = cache->getLayout(reqLayoutId_);
    const base::Json& digests = layout ? base::jsonObject(layout->data, "digests") : base::Json();
    auto store = cache->dataManager();
    for (const base::Json& lib : reply->libs)
        store->storeLib(lib, base::jsonString(digests, base::jsonString(lib, "id")), request.url);
    parseAndRenderPage();
}

void ZDBrowserCore::parseAndRenderPage() {
    // The packages are read here, on the main thread and under the store's lock; the
    // background step only reads these immutable copies.
    auto cache = ZDBrowserCache::sharedInstance();
    auto content = cache->getContent(reqContentId_);
    auto layout = cache->getLayout(reqLayoutId_);
    if (!content || !layout) {
        ZDTipsManager::sharedManager()->cleanUp(true);
        showNativePage("a package is missing");
        return;
    }
    std::vector<std::shared_ptr<const ZDBrowserPackage>> libs;
    for (const std::string& id : browserLibraryIds(*layout)) {
        auto lib = cache->getLib(id);
        if (!lib) {
            ZDTipsManager::sharedManager()->cleanUp(true);
            showNativePage("a library is missing");
            return;
        }
        libs.push_back(std::move(lib));
    }
    const int referenceWidth = base::jsonInt(layout->data, "device-width");
    const double screenWidth = ui::Screen::mainScreen()->bounds().size.width;
    if (referenceWidth <= 0 || screenWidth <= 0) {
        ZDTipsManager::sharedManager()->cleanUp(true);
        showNativePage("the layout has no reference width");
        return;
    }
    auto page = ZDBrowserPage::create(parser_, uiFactory_, binder_);
    page->setEventListener(shared_from_this());
    const float factor = static_cast<float>(screenWidth / referenceWidth);
    const uint64_t generation = generation_;
    std::weak_ptr<ZDBrowserCore> weak = shared_from_this();
    // The parser and factory stay alive with the core; the page holds them weakly.
    base::DispatchQueue::global()->async([weak, page, content, layout, libs, factor, generation,
                                          parser = parser_, factory = uiFactory_]() mutable {
        page->setContent(content);
        page->setLayout(layout);
        for (auto& lib : libs) page->addLib(lib);
        page->parse(base::Json());
        page->bindData(base::Json());
        page->layout(factor);
        base::dispatchMain([weak, page, generation, parser, factory] {
            if (auto core = weak.lock()) core->render(page, generation);
        });
    });
}

void ZDBrowserCore::render(const std::shared_ptr<ZDBrowserPage>& page, uint64_t generation) {
    if (generation != generation_) return;  // a newer load is under way
    ZDTipsManager::sharedManager()->cleanUp(true);
    auto container = container_.lock();
    if (!container) return;
    if (page->brokenReason()) {
        showNativePage(page->brokenReason()->c_str());
        return;
    }
    const ui::Size size = page->getPageSize();
    if (size.width <= 0 || size.height <= 0) {
        showNativePage("the page is empty");
        return;
    }
    removeRender();
    mainPage_ = page;
    binder_->deviceWidth = page->getLayoutRefWidth();
    auto control = page->bindControl();
    const ui::Rect bounds = container->bounds();
    backgroundView_ = ui::View::create(bounds);
    backgroundView_->setBackgroundColor(page->getBgColor());
    container->addSubview(backgroundView_);
    backgroundImageView_ = ui::ImageView::create(bounds);
    container->addSubview(backgroundImageView_);
    binder_->setImageDrawableURL(page->getBgImage(), backgroundImageView_, true);
    scrollView_ = ui::ScrollView::create(bounds);
    scrollView_->alwaysBounceVertical = true;
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->setContentSize(size);
    scrollView_->setDelegate(shared_from_this());
    scrollView_->accessibilityIdentifier = "browser-page";
    if (control) {
        control->setFrame({0, 0, size.width, size.height});
        scrollView_->addSubview(control);
    }
    container->addSubview(scrollView_);
    if (auto layout = ZDBrowserCache::sharedInstance()->getLayout(reqLayoutId_)) playPageScript(*layout, size);
    if (auto listener = delegate_.lock()) listener->browserDidRendered(*scrollView_);
}

void ZDBrowserCore::playPageScript(const ZDBrowserPackage& layout, ui::Size pageSize) {
    const std::string id = base::jsonString(layout.data, "script");
    if (id.empty() || !scrollView_) return;
    // Only a library of the layout's own list: those are stored after their digest was checked.
    const auto named = browserLibraryIds(layout);
    auto lib = std::find(named.begin(), named.end(), id) != named.end() ? ZDBrowserCache::sharedInstance()->getLib(id)
                                                                         : nullptr;
    const std::string script = lib ? base::jsonString(base::jsonObject(lib->data, "content"), "script") : std::string();
    if (script.empty()) {
        base::appLogf("dynamic page %s: its script %s is not one of its libraries", reqLayoutId_.c_str(), id.c_str());
        return;
    }
    const ui::Rect frame{0, 0, pageSize.width, std::max(pageSize.height, scrollView_->bounds().size.height)};
    auto director = UIAnimationDirector::create(script, {{0, 0}, frame.size});
    director->setBackgroundColor(ui::Color::clear());
    director->compile();
    if (!director->compiled()) {
        base::appLogf("dynamic page %s: its script %s does not compile (%s)", reqLayoutId_.c_str(), id.c_str(),
                      director->compileError().c_str());
        return;
    }
    scriptWatcher_ = std::make_shared<ScriptWatcher>();
    scriptWatcher_->core = weak_from_this();
    director->delegate = scriptWatcher_;
    scriptLayer_ = BrowserScriptLayer::create(frame);
    scriptLayer_->addSubview(director);
    scrollView_->addSubview(scriptLayer_);
    director_ = director;
    director_->run(1);
}

void ZDBrowserCore::stopPageScript() {
    if (director_) {
        director_->delegate.reset();
        if (director_->isRunning()) director_->stop();
    }
    if (scriptLayer_) scriptLayer_->removeFromSuperview();
    director_.reset();
    scriptLayer_.reset();
    scriptWatcher_.reset();
}

void ZDBrowserCore::removeRender() {
    stopPageScript();
    if (scrollView_) {
        scrollView_->setDelegate(nullptr);
        scrollView_->removeFromSuperview();
    }
    if (backgroundImageView_) backgroundImageView_->removeFromSuperview();
    if (backgroundView_) backgroundView_->removeFromSuperview();
    scrollView_.reset();
    backgroundImageView_.reset();
    backgroundView_.reset();
}

bool ZDBrowserCore::onTrigger(const ZDBrowserAction& action, ZDBrowserPage&) {
    auto listener = delegate_.lock();
    if (!listener) return false;
    listener->onBrowserElementClicked(action.getTrigger());
    return true;
}

void ZDBrowserCore::scrollViewDidScroll(ui::ScrollView& view) {
    if (auto listener = delegate_.lock()) listener->browserDidScroll(view);
}

void ZDBrowserCore::scrollViewWillBeginDragging(ui::ScrollView& view) {
    if (auto listener = delegate_.lock()) listener->browserWillBeginDragging(view);
}

void ZDBrowserCore::scrollViewDidEndDragging(ui::ScrollView& view, bool willDecelerate) {
    if (auto listener = delegate_.lock()) listener->browserDidEndDragging(view, willDecelerate);
}

void ZDBrowserCore::scrollViewDidEndDecelerating(ui::ScrollView& view) {
    if (auto listener = delegate_.lock()) listener->browserDidEndDecelerating(view);
}

void ZDBrowserCore::showNativePage(const char* reason) {
    if (reason) base::appLogf("dynamic page %s: native page, %s", reqLayoutId_.c_str(), reason);
    removeRender();
    if (auto listener = delegate_.lock()) listener->nativePageWillAppear();
}
