// The dynamic page's view tree built from small descriptions: which entries become views,
// references to library components and their scale, binding the content document, scaling
// and the page's size, the native controls with their frames, and where a tap's action
// comes from.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Web/Browser/ZDBrowserCache.h"
#include "UI/Web/Browser/ZDBrowserControls.h"
#include "UI/Web/Browser/ZDBrowserPage.h"
#include "UI/Web/Browser/ZDBrowserParser.h"
#include "UI/Web/Browser/ZDBrowserView.h"
#include "UI/Web/Browser/ZDImagePoolBinder.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"

namespace {

std::shared_ptr<const ZDBrowserPackage> browserPackage(const std::string& id, const char* json) {
    auto package = std::make_shared<ZDBrowserPackage>();
    package->packageId = id;
    package->data = base::Json::parse(json);
    return package;
}

// Hears the actions the page fires.
class ActionListener : public ZDBrowserUIEventProtocol {
public:
    bool onTrigger(const ZDBrowserAction& action, ZDBrowserPage&) override {
        scripts.push_back(action.getTrigger());
        return true;
    }
    std::vector<std::string> scripts;
};

class BrowserPageTest : public testing::Test {
protected:
    BrowserPageTest() { parser->registerViewMap(); }

    // A page of the layout, content and libraries, parsed and bound (not scaled).
    std::shared_ptr<ZDBrowserPage> build(const char* layout, const char* content = nullptr,
                                         std::vector<const char*> libs = {}) {
        auto page = ZDBrowserPage::create(parser, factory, binder);
        page->setEventListener(listener);
        if (content) page->setContent(browserPackage("p/content", content));
        page->setLayout(browserPackage("p/layout", layout));
        for (size_t at = 0; at < libs.size(); ++at) page->addLib(browserPackage("lib" + std::to_string(at), libs[at]));
        page->parse(base::Json());
        page->bindData(base::Json());
        return page;
    }
    static std::vector<std::string> ids(const ZDBrowserContainer& container) {
        std::vector<std::string> found;
        for (const auto& child : container.childrenArray) found.push_back(child->getId());
        return found;
    }
    static std::vector<int32_t> frame(const ZDBrowserView& view) {
        return {view.getX(), view.getY(), view.getWidth(), view.getHeight()};
    }

    test::TestEnvironment env;
    std::shared_ptr<ZDBrowserParser> parser = std::make_shared<ZDBrowserParser>();
    std::shared_ptr<ZDBrowserUIFactory> factory = std::make_shared<ZDBrowserUIFactory>();
    std::shared_ptr<ZDImagePoolBinder> binder = ZDImagePoolBinder::create();
    std::shared_ptr<ActionListener> listener = std::make_shared<ActionListener>();
};

TEST_F(BrowserPageTest, EntriesOfUnknownTypesAndReferencesThatCannotBeMetAreLeftOut) {
    auto page = build(R"({"device-width": 640, "libs": "a,b", "content": [
        {"type": "panel", "id": "box", "x": 10, "y": "20", "width": 300, "height": 200, "content": [
            {"type": "image", "id": "in", "width": 50, "height": 50},
            {"type": "video", "id": "film"},
            {"ref": "card", "id": "nested", "width": 100},
            {"id": "untyped"}]},
        {"type": "label", "id": "caption"},
        {"type": "image", "x": 5, "width": 10, "height": 10},
        {"ref": "ribbon", "id": "nothing", "width": 100},
        {"ref": "card", "id": "big", "x": 40, "y": 300, "width": 400, "height": 1},
        {"type": "image", "id": "box", "x": 1, "width": 1, "height": 1}]})",
                      nullptr,
                      {R"({"id": "a", "content": {"components": [
                          {"type": "panel", "id": "card", "width": 100, "height": 10}]}})",
                       R"({"id": "b", "content": {"components": [
                          {"type": "panel", "id": "card", "x": 7, "y": 7, "width": 200, "height": 150, "content": [
                              {"type": "image", "id": "pic", "x": 10, "y": 20, "width": 180, "height": 100,
                               "actions": [{"trigger": "click", "script": "item:id=1"}]}]}]}})"});
    // The element without id is drawn; the later "box" replaces the earlier one in the map.
    EXPECT_EQ(ids(*page), (std::vector<std::string>{"box", "", "big", "box"}));
    EXPECT_EQ(page->childrenDict.size(), 2u);
    EXPECT_EQ(page->childrenDict.at("box"), page->childrenArray[3]);
    auto box = std::dynamic_pointer_cast<ZDBrowserPanel>(page->childrenArray[0]);
    ASSERT_TRUE(box);
    EXPECT_EQ(frame(*box), (std::vector<int32_t>{10, 20, 300, 200}));  // a numeric text is read
    EXPECT_EQ(ids(*box), (std::vector<std::string>{"in"}));
    EXPECT_EQ(box->getParent(), page);

    // The later library's card, 200 wide, under a reference 400 wide: twice as large, at the
    // reference's place and under its id.
    auto big = std::dynamic_pointer_cast<ZDBrowserPanel>(page->childrenArray[2]);
    ASSERT_TRUE(big);
    EXPECT_EQ(frame(*big), (std::vector<int32_t>{40, 300, 400, 300}));
    auto pic = big->childrenDict.at("pic");
    EXPECT_EQ(frame(*pic), (std::vector<int32_t>{20, 40, 360, 200}));
    EXPECT_EQ(pic->getPage(), page);
    EXPECT_FALSE(page->brokenReason());
    EXPECT_EQ(page->getLayoutRefWidth(), 640);
}

TEST_F(BrowserPageTest, AComponentWithoutWidthBreaksThePage) {
    auto page = build(R"({"device-width": 640, "libs": "a", "content": [{"ref": "flat", "id": "x", "width": 100}]})",
                      nullptr, {R"({"id": "a", "content": {"components": [{"type": "image", "id": "flat"}]}})"});
    EXPECT_TRUE(page->childrenArray.empty());
    EXPECT_TRUE(page->brokenReason());
}

// Panels nest up to the bound below the page; a deeper description, directly or through a
// library component, breaks the page (the screen falls back to its native page), and the
// tree goes without a recursion a level, however it was built.
TEST_F(BrowserPageTest, PanelsNestedPastTheBoundBreakThePage) {
    auto panels = [](int levels) {
        std::string json;
        for (int i = 0; i < levels; ++i) json += R"({"type": "panel", "id": "p)" + std::to_string(i) + R"(", "width": 10, "content": [)";
        json += R"({"type": "image", "id": "leaf", "width": 10, "height": 10})";
        for (int i = 0; i < levels; ++i) json += "]}";
        return json;
    };
    auto layout = [&](int levels) { return R"({"device-width": 640, "content": [)" + panels(levels) + "]}"; };
    const int bound = ZDBrowserContainer::kMaxNesting;
    // The leaf stands at bound: it is read.
    auto page = build(layout(bound - 1).c_str());
    EXPECT_FALSE(page->brokenReason());
    const ZDBrowserView* deepest = page.get();
    for (int level = 0; level < bound; ++level) {
        const auto* container = dynamic_cast<const ZDBrowserContainer*>(deepest);
        ASSERT_TRUE(container && container->childrenArray.size() == 1) << level;
        deepest = container->childrenArray.front().get();
    }
    EXPECT_EQ(deepest->getId(), "leaf");

    for (int levels : {bound, 20000}) {
        SCOPED_TRACE(levels);
        page = build(layout(levels).c_str());
        ASSERT_TRUE(page->brokenReason());
        EXPECT_EQ(*page->brokenReason(), "panels nested deeper than 64 levels");
        const std::string lib = R"({"id": "a", "content": {"components": [)" + panels(levels) + "]}}";
        page = build(R"({"device-width": 640, "libs": "a", "content": [{"ref": "p0", "id": "x", "width": 10}]})",
                     nullptr, {lib.c_str()});
        EXPECT_TRUE(page->brokenReason());
        page.reset();  // released without overflowing the stack
    }
    // A tree built by hand, deeper than any description may be, goes the same way.
    auto root = std::make_shared<ZDBrowserPanel>();
    ZDBrowserContainer* tip = root.get();
    for (int i = 0; i < 200000; ++i) {
        auto child = std::make_shared<ZDBrowserPanel>();
        tip->addChild(child);
        tip = child.get();
    }
    root.reset();
}

TEST_F(BrowserPageTest, TheContentDocumentBindsByIdAtEachLevel) {
    auto page = build(R"({"device-width": 640, "content": [
        {"type": "image", "id": "hero", "x": 0, "y": 0, "width": 640, "height": 200, "url": "http://pic/a.jpg",
         "bgColor": 16777215, "actions": [{"trigger": "onclick", "script": "first"}, {"trigger": "click", "script": "second"}]},
        {"type": "panel", "id": "row", "y": 200, "width": 640, "height": 100, "content": [
            {"type": "image", "id": "cell", "width": 10, "height": 10, "url": "http://pic/b.jpg"},
            {"type": "panel", "id": "deep", "content": [{"type": "image", "id": "leaf", "url": "http://pic/c.jpg"}]}]}]})",
                      R"({"bgColor": "0xFF8800", "bgImage": "http://pic/tile.png", "binds": [
        {"id": "hero", "url": "", "height": 240},
        {"id": "leaf", "url": "http://pic/top-level.jpg"},
        {"id": "row", "actions": [{"trigger": "load", "script": "quiet"}], "binds": [
            {"id": "cell", "x": 30, "url": "http://pic/bound.jpg", "actions": [{"trigger": "click", "script": "cell"}]},
            {"id": "leaf", "url": "http://pic/one-level-down.jpg"},
            {"id": "missing", "url": "x"}]}]})");
    auto hero = std::dynamic_pointer_cast<ZDBrowserImage>(page->childrenDict.at("hero"));
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->url, "");  // an empty url removes the picture
    EXPECT_EQ(hero->bgColor, 0xFFFFFF);
    EXPECT_EQ(frame(*hero), (std::vector<int32_t>{0, 0, 640, 240}));
    EXPECT_EQ(hero->actionOfType(ZDBrowserAction::kTriggerClick)->getTrigger(), "second");  // the later click wins

    auto row = std::dynamic_pointer_cast<ZDBrowserPanel>(page->childrenDict.at("row"));
    auto cell = std::dynamic_pointer_cast<ZDBrowserImage>(row->childrenDict.at("cell"));
    EXPECT_EQ(cell->url, "http://pic/bound.jpg");
    EXPECT_EQ(cell->getX(), 30);
    EXPECT_EQ(cell->bgColor, -1);
    EXPECT_FALSE(row->actionOfType(ZDBrowserAction::kTriggerClick));
    EXPECT_EQ(row->actionOfType(ZDBrowserAction::kTriggerOther)->getTrigger(), "quiet");
    // A bind reaches only the ids of its own level.
    auto deep = std::dynamic_pointer_cast<ZDBrowserPanel>(row->childrenDict.at("deep"));
    EXPECT_EQ(std::dynamic_pointer_cast<ZDBrowserImage>(deep->childrenDict.at("leaf"))->url, "http://pic/c.jpg");

    EXPECT_EQ(page->getBgColor(), ui::Color::hex(0xFF8800));
    EXPECT_EQ(page->getBgImage(), "http://pic/tile.png");
    EXPECT_EQ(build(R"({"content": []})", R"({"bgColor": "2f9e44"})")->getBgColor(), ui::Color::hex(0x2F9E44));
    EXPECT_EQ(build(R"({"content": []})", R"({})")->getBgColor(), ui::Color::clear());
}

TEST_F(BrowserPageTest, ScalingRoundsHalvesAwayFromZeroAndThePageSizeIsTheFarthestEdge) {
    auto page = build(R"({"device-width": 640, "content": [
        {"type": "image", "id": "a", "x": 3, "y": -3, "width": 5, "height": 1},
        {"type": "panel", "id": "b", "x": 100, "y": 41, "width": 21, "height": 9, "content": [
            {"type": "image", "id": "c", "x": 1, "y": 7, "width": 13, "height": 2}]}]})");
    page->layout(0.5f);
    EXPECT_EQ(frame(*page->childrenDict.at("a")), (std::vector<int32_t>{2, -2, 3, 1}));
    auto b = std::dynamic_pointer_cast<ZDBrowserPanel>(page->childrenDict.at("b"));
    EXPECT_EQ(frame(*b), (std::vector<int32_t>{50, 21, 11, 5}));
    EXPECT_EQ(frame(*b->childrenDict.at("c")), (std::vector<int32_t>{1, 4, 7, 1}));
    EXPECT_EQ(page->getPageSize(), (ui::Size{61, 26}));
    EXPECT_EQ(build(R"({"content": []})")->getPageSize(), (ui::Size{0, 0}));
}

TEST_F(BrowserPageTest, ControlsNestLikeTheTreeAndATapFiresTheNearestClickAction) {
    auto page = build(R"({"device-width": 320, "content": [
        {"type": "panel", "id": "card", "x": 10, "y": 20, "width": 200, "height": 100,
         "actions": [{"trigger": "click", "script": "shop:id=1"}], "content": [
            {"type": "image", "id": "pic", "x": 5, "y": 5, "width": 50, "height": 50, "bgColor": 16711680},
            {"type": "image", "id": "own", "x": 60, "y": 5, "width": 50, "height": 50,
             "actions": [{"trigger": "click", "script": "item:id=2"}]}]},
        {"type": "image", "id": "plain", "y": 200, "width": 100, "height": 10,
         "actions": [{"trigger": "load", "script": "never"}]}]})");
    auto root = std::dynamic_pointer_cast<ZDBrowserPanelControl>(page->bindControl());
    ASSERT_TRUE(root);
    ASSERT_EQ(root->subviews().size(), 2u);
    auto card = std::dynamic_pointer_cast<ZDBrowserPanelControl>(root->subviews()[0]);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->frame(), (ui::Rect{10, 20, 200, 100}));
    EXPECT_EQ(card->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(card->accessibilityIdentifier, "card");
    ASSERT_EQ(card->subviews().size(), 2u);
    auto pic = std::dynamic_pointer_cast<ZDBrowserImageControl>(card->subviews()[0]);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->frame(), (ui::Rect{5, 5, 50, 50}));
    EXPECT_EQ(pic->backgroundColor(), ui::Color::hex(0xFF0000));
    EXPECT_FALSE(pic->image());  // no url: the colour only
    EXPECT_EQ(pic->getLogicView(), std::dynamic_pointer_cast<ZDBrowserPanel>(page->childrenDict.at("card"))->childrenDict.at("pic"));

    pic->onClick();  // bubbles to the card
    std::dynamic_pointer_cast<ZDBrowserImageControl>(card->subviews()[1])->onClick();
    std::dynamic_pointer_cast<ZDBrowserImageControl>(root->subviews()[1])->onClick();  // no click anywhere
    ZDBrowserEventUtil::handleEvent(ZDBrowserAction::kTriggerClick, nullptr);
    EXPECT_EQ(listener->scripts, (std::vector<std::string>{"shop:id=1", "item:id=2"}));
}

TEST_F(BrowserPageTest, PicturesAreAskedForAtTheControlsSizeAndBackgroundsTiledInPoints) {
    // 150 points at scale 2 are 300 pixels: two thirds of them unless high resolution is on.
    const std::string url = "http://pic.test/img/mug.jpg";
    KVImageUtilEX::setHighResolutionMode(false);
    EXPECT_EQ(ZDImagePoolBinder::sizedImageUrl(url, 150, 150), KVImageUtilEX::getImageUrl(url, 200, 200));
    KVImageUtilEX::setHighResolutionMode(true);
    EXPECT_EQ(ZDImagePoolBinder::sizedImageUrl(url, 150, 150), KVImageUtilEX::getImageUrl(url, 300, 300));

    // A 640-wide design on a 320-point screen: a 640 × 100 picture tiles at 320 × 50.
    binder->deviceWidth = 640;
    auto tile = binder->tileImage(ui::Image::filled({640, 100}, ui::Color::hex(0x336699)));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->size(), (ui::Size{320, 50}));
}

}  // namespace
