// The all-categories pop-up against the sandbox's app server: where its two lists come from
// (the stored copy, the package copy, the server, which is stored as received), the pull to
// refresh, its rows and icons, and what choosing a category or a brand opens, with the
// tracking the lists carry.
#include "UI/Search/CategoryPopController.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/CategoryDocuments.h"
#include "Logic/Engine/ZDIntlBrandResponses.h"
#include "SearchFixture.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Search/CategoryPopCell.h"
#include "UI/Search/CategoryPopSubController.h"
#include "UI/Search/ItemListController.h"
#include "UI/Shop/ShopController.h"
#include "base/Bundle.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "sandbox/Catalogue.h"
#include "support/Golden.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

using test::SearchFixture;

// A stored category reply with the given first-level names (each with one leaf child).
std::string categoryDocument(const std::vector<std::string>& names) {
    base::Json classes = base::Json::array();
    for (const auto& name : names)
        classes.push_back({{"className", name},
                           {"children", {{{"className", name + "-1"}, {"classID", "9" + std::to_string(classes.size())}}}}});
    return base::dumpJson({{"ret", {{"retCod", 0}}}, {"data", {{"classes", classes}}}});
}

std::vector<std::string> namesOf(const CategoryData::List& list) {
    std::vector<std::string> names;
    for (const auto& node : list) names.push_back(node ? node->name.value_or("") : "");
    return names;
}

std::vector<std::string> catalogueTopNames() {
    std::vector<std::string> names;
    for (const auto& category : sandbox::Catalogue::shared().categories) names.push_back(category.name);
    return names;
}

class CategoryPopTest : public SearchFixture {
protected:
    static std::string categoryFile() {
        return CategoryPopController::libraryPath(ZDNavigationBar::themeLib().fileCategory);
    }
    static std::string brandFile() { return CategoryPopController::libraryPath(ZDNavigationBar::themeLib().intlBrands); }

    std::shared_ptr<CategoryPopController> open() {
        pop = CategoryPopController::create();
        show(pop);
        return pop;
    }
    // Until both of the pop-up's requests have answered.
    void runUntilAnswered() {
        ASSERT_TRUE(env.runUntil([&] { return !pop->isLoadingCategory && !pop->isLoadingIntlBrand; }));
        env.runUntilIdle();
    }
    size_t calls(const std::string& api) {
        size_t count = 0;
        for (const auto& call : sandbox.server().callRecord().calls()) count += call.api == api;
        return count;
    }
    std::shared_ptr<ui::ViewController> top() { return navigation->topViewController(); }

    std::shared_ptr<CategoryPopController> pop;
};

// The stored copy is used when it holds a JSON object; anything else falls back on the
// package's copy, which is the catalogue's own tree.
TEST_F(CategoryPopTest, TheStoredCopyComesBeforeThePackageCopy) {
    struct Case {
        const char* stored;  // nullptr: no file
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {nullptr, catalogueTopNames()},
        {"{\"data\": ", catalogueTopNames()},  // not JSON
        {"[1, 2]", catalogueTopNames()},       // not an object
        {"", catalogueTopNames()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        base::removeItem(categoryFile());
        if (c.stored) {
            ASSERT_TRUE(base::writeFileAtomically(categoryFile(), std::string(c.stored)));
        }
        EXPECT_FALSE(CategoryPopController::getCatDataFromLibPath());
        auto bundle = CategoryPopController::getCatDataFromBundle();
        ASSERT_TRUE(bundle);
        EXPECT_EQ(namesOf(*bundle), c.shown);
    }
    ASSERT_TRUE(base::writeFileAtomically(categoryFile(), categoryDocument({"甲", "乙"})));
    auto stored = CategoryPopController::getCatDataFromLibPath();
    ASSERT_TRUE(stored);
    EXPECT_EQ(namesOf(*stored), (std::vector<std::string>{"甲", "乙"}));

    // The brands: the stored copy, else the package's (an empty list without one).
    base::removeItem(brandFile());
    EXPECT_FALSE(CategoryPopController::getIntlBrandsFromLibPath());
    ASSERT_TRUE(base::writeFileAtomically(
        brandFile(), std::string(R"({"data": {"intlBrands": [{"shopId": "7", "brandName": "北/North", "brandImg": ""}]}})")));
    auto brands = CategoryPopController::getIntlBrandsFromLibPath();
    ASSERT_TRUE(brands && brands->size() == 1);
    EXPECT_EQ(brands->front()->brandName, "North");
    EXPECT_EQ(brands->front()->shopId, 7);
}

// While the server fails, the pop-up shows the stored lists; nothing is written and the
// header's loading ends.
TEST_F(CategoryPopTest, AFailingServerLeavesTheStoredListsShown) {
    sandbox.appRoad().degrade("oss.itemCategory", -1, "降级");
    sandbox.appRoad().degrade("oss.intlBrands", -1, "降级");
    const std::string stored = categoryDocument({"甲", "乙"});
    ASSERT_TRUE(base::writeFileAtomically(categoryFile(), stored));
    base::removeItem(brandFile());
    open();
    ASSERT_NO_FATAL_FAILURE(runUntilAnswered());
    EXPECT_EQ(namesOf(pop->datas), (std::vector<std::string>{"甲", "乙"}));
    EXPECT_EQ(pop->tableViewNumberOfRowsInSection(*pop->tableView(), 0), 3);
    EXPECT_TRUE(pop->lastRefreshDate);
    EXPECT_EQ(pop->refreshHeader()->state(), ZDRefreshNormal);
    EXPECT_EQ(base::readTextFile(categoryFile()), stored);
    EXPECT_FALSE(base::fileExists(brandFile()));
    ASSERT_TRUE(pop->intlBrands);  // the package's brands
    EXPECT_EQ(pop->downloader()->count(), 0u);  // no icon tasks until a server list
}

// A non-empty reply replaces the list and is stored whole, as received; a stored copy read
// after it (older by then) never replaces it.
TEST_F(CategoryPopTest, AServerListIsShownAndStoredAsReceived) {
    ASSERT_TRUE(base::writeFileAtomically(categoryFile(), categoryDocument({"甲"})));
    open();
    ASSERT_NO_FATAL_FAILURE(runUntilAnswered());
    EXPECT_EQ(namesOf(pop->datas), catalogueTopNames());
    auto stored = base::readTextFile(categoryFile());
    ASSERT_TRUE(stored);
    auto document = base::parseJson(*stored);
    ASSERT_TRUE(document && document->is_object());
    EXPECT_TRUE(document->contains("ret"));
    EXPECT_EQ((*document)["data"]["classes"].size(), catalogueTopNames().size());

    size_t international = 0;
    for (const auto& brand : sandbox::Catalogue::shared().brands) international += brand.international;
    ASSERT_TRUE(pop->intlBrands);
    EXPECT_EQ(pop->intlBrands->size(), international);
    auto brands = CategoryPopController::getIntlBrandsFromLibPath();
    ASSERT_TRUE(brands);
    EXPECT_EQ(brands->size(), international);

    ASSERT_TRUE(base::writeFileAtomically(categoryFile(), categoryDocument({"旧"})));
    pop->asyncGetCategoryDataFromLocal();
    env.runUntilIdle();
    EXPECT_EQ(namesOf(pop->datas), catalogueTopNames());
}

// The package's brands, shown before any reply was stored, are the marketplace's as the live
// reply gives them, without the server's picture addresses (DAREV_REBASELINE=1 writes them).
TEST_F(CategoryPopTest, ThePackageBrandsAreTheLiveList) {
    open();
    ASSERT_NO_FATAL_FAILURE(runUntilAnswered());
    auto stored = base::readTextFile(brandFile());
    ASSERT_TRUE(stored);
    auto reply = base::parseJson(*stored);
    ASSERT_TRUE(reply && reply->is_object());
    base::Json brands = base::Json::array();
    for (const auto& brand : (*reply)["data"]["intlBrands"])
        brands.push_back({{"shopId", brand["shopId"]}, {"brandName", brand["brandName"]}});
    const base::Json document = {{"data", {{"intlBrands", brands}}}};
    const std::string package = base::Bundle::pathForResource("Info.plist");
    ASSERT_FALSE(package.empty());
    const auto compared = test::compareWithExpectedText(
        document.dump(2) + "\n", base::appendPath(base::deletingLastPathComponent(package), "IntlBrand.json"));
    EXPECT_TRUE(compared.matched) << compared.message;
    const auto shipped = CategoryPopController::getIntlBrandsFromBundle();
    ASSERT_EQ(shipped.size(), pop->intlBrands->size());
    EXPECT_EQ(shipped.front()->brandName, pop->intlBrands->front()->brandName);
    EXPECT_EQ(shipped.front()->shopId, pop->intlBrands->front()->shopId);
}

// A reply with no categories keeps the list and the stored copy but still ends loading.
TEST_F(CategoryPopTest, AnEmptyReplyKeepsTheListAndTheStoredCopy) {
    sandbox.appRoad().setHandler("oss.itemCategory", [](const sandbox::AppServerRoad::Call&) {
        sandbox::AppServerRoad::Answer answer;
        answer.data["classes"] = base::Json::array();
        return answer;
    });
    const std::string stored = categoryDocument({"甲", "乙"});
    ASSERT_TRUE(base::writeFileAtomically(categoryFile(), stored));
    open();
    ASSERT_NO_FATAL_FAILURE(runUntilAnswered());
    EXPECT_EQ(namesOf(pop->datas), (std::vector<std::string>{"甲", "乙"}));
    EXPECT_EQ(base::readTextFile(categoryFile()), stored);
    EXPECT_TRUE(pop->lastRefreshDate);
}

// The header counts as loading only while both lists are on their way; a pull asks both.
TEST_F(CategoryPopTest, APullAsksForBothListsAgain) {
    open();
    ASSERT_NO_FATAL_FAILURE(runUntilAnswered());
    auto& header = *pop->refreshHeader();
    for (const auto& [category, brands, loading] :
         {std::tuple{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}}) {
        pop->isLoadingCategory = category;
        pop->isLoadingIntlBrand = brands;
        EXPECT_EQ(pop->refreshDataSourceIsLoading(header), loading);
    }
    pop->isLoadingCategory = true;  // one request still out does not hold a new pull back
    pop->isLoadingIntlBrand = false;
    pop->refreshDidTriggerRefresh(header);
    ASSERT_NO_FATAL_FAILURE(runUntilAnswered());
    EXPECT_EQ(calls("oss.itemCategory"), 2u);
    EXPECT_EQ(calls("oss.intlBrands"), 2u);
}

// Row 0 is the brands; then one row per category, each but the last with its bottom line,
// with its package picture until the server's icon arrives.
TEST_F(CategoryPopTest, RowsShowTheBrandsThenEachCategoryWithItsIcon) {
    open();
    ASSERT_NO_FATAL_FAILURE(runUntilAnswered());
    const size_t count = catalogueTopNames().size();
    auto table = pop->tableView();
    ASSERT_EQ(pop->tableViewNumberOfRowsInSection(*table, 0), static_cast<int>(count + 1));
    table->layoutIfNeeded();
    auto brands = pop->popCellOfRow(0);
    ASSERT_TRUE(brands);
    EXPECT_EQ(brands->nameLabel()->text(), "国际大牌");
    EXPECT_EQ(ZDImage::imageName(*brands->iconView()->image()), "darev_icon_cat_intlBrand");
    for (size_t row = 0; row <= count; ++row) {
        auto cell = pop->popCellOfRow(static_cast<int>(row));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->bottomLine()->alpha(), row == count ? 0 : 1) << row;
    }
    // The icons' tasks follow the rows; each shows the server's picture once it arrives.
    ASSERT_EQ(pop->downloader()->count(), count);
    EXPECT_EQ(pop->downloader()->taskArray().front()->URL, category_documents::downloadURL(pop->datas.front()->imageURL));
    auto first = pop->popCellOfRow(1);
    ASSERT_TRUE(first && first->iconView()->image());
    ASSERT_TRUE(env.runUntil([&] {
        auto image = first->iconView()->image();
        return image && ZDImage::imageName(*image).empty();
    }));

    // The icon is kept on disk under a digest of its address: no text of the server's reaches
    // a file name.
    const std::string iconURL = pop->downloader()->taskArray().front()->URL;
    const std::string stored = ZDURLCache::permanenceCache()->pathToCachedResponseDataForURL(iconURL);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(base::lastPathComponent(stored).rfind(base::md5Hex(iconURL, base::HexCase::Upper), 0), 0u);
    EXPECT_EQ(stored.find(base::lastPathComponent(iconURL)), std::string::npos);

    // No categories at all: no rows, not even the brands row.
    pop->datas.clear();
    EXPECT_EQ(pop->tableViewNumberOfRowsInSection(*table, 0), 0);
}

// A server's picture name is taken only as a plain name of a file in the package.
TEST_F(CategoryPopTest, APictureNameOnlyNamesAPackageFile) {
    auto cell = CategoryPopCell::create({0, 0, 320, 50});
    const std::string catalogueIcon = "category_" + std::to_string(sandbox::Catalogue::shared().categories[0].id);
    const std::vector<std::pair<std::string, bool>> cases = {
        {catalogueIcon, true},
        {"darev_icon_cat_intlBrand.png", true},
        {"../Resources/" + catalogueIcon, false},
        {"zh-Hans.lproj/Localizable", false},
        {"/" + catalogueIcon, false},
        {"", false},
    };
    for (const auto& [name, shown] : cases) {
        SCOPED_TRACE(name);
        CategoryData node;
        node.name = "x";
        node.imageName = name;
        cell->configWithCategoryData(node);
        EXPECT_EQ(cell->iconView()->image() != nullptr, shown);
    }
}

// A category chosen in a folder opens its item list with the list record "0", the first
// level's name, then the second and third levels' ids and names ("0" for what is missing).
TEST_F(CategoryPopTest, ChoosingACategoryOpensItsItemList) {
    open();
    ASSERT_NO_FATAL_FAILURE(runUntilAnswered());
    const auto cups = pop->datas[0];  // chosen by colour: three levels
    auto table = pop->tableView();

    pop->tableViewDidSelectRowAtIndexPath(*table, {0, 1});
    env.fastForwardBy(1);
    auto folder = std::dynamic_pointer_cast<CategoryLV2FolderController>(top());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->title(), cups->name);
    ASSERT_TRUE(folder->cateLV3FolderCtrl());  // its first node has children: its panel is open
    auto panel = folder->cateLV3FolderCtrl();
    const auto sub = cups->subCategories->front();
    const auto colour = sub->subCategories->front();
    panel->tableViewDidSelectRowAtIndexPath(*panel->tableView(), {0, 0});
    env.fastForwardBy(1);
    auto list = std::dynamic_pointer_cast<ItemListController>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), colour->name);
    EXPECT_EQ(list->categoryId(), *colour->categoryId);
    EXPECT_EQ(list->keyword(), "");  // the colour has no keyword: the category alone
    EXPECT_EQ(list->prop(), colour->para["prop"].get<std::string>());
    ASSERT_TRUE(list->userTrackRecordV2);
    EXPECT_EQ(list->userTrackRecordV2->listType, "类目");
    EXPECT_EQ(list->userTrackRecordV2->listParam,
              (std::vector<std::string>{"0", *cups->name, *sub->categoryId, *sub->name, *colour->categoryId, *colour->name}));
    // The list asks the app server for the category's goods of that colour.
    ASSERT_TRUE(env.runUntil([&] { return !list->items().empty(); }));
    EXPECT_EQ(received("darevSearch.searchItems", "prop"), std::vector<std::string>{*colour->para["prop"].get_ptr<const std::string*>()});

    // A second-level leaf: its keyword, no property, "0" for the missing third level.
    navigation->popToRootViewControllerAnimated(false);
    env.fastForwardBy(1);
    const auto shoes = pop->datas[1];
    pop->tableViewDidSelectRowAtIndexPath(*table, {0, 2});
    env.fastForwardBy(1);
    folder = std::dynamic_pointer_cast<CategoryLV2FolderController>(top());
    ASSERT_TRUE(folder);
    EXPECT_FALSE(folder->cateLV3FolderCtrl());
    folder->selectRow({0, 1}, *folder->tableView());
    env.fastForwardBy(1);
    list = std::dynamic_pointer_cast<ItemListController>(top());
    ASSERT_TRUE(list);
    const auto leaf = (*shoes->subCategories)[1];
    EXPECT_EQ(list->keyword(), *leaf->keyword);
    EXPECT_FALSE(list->prop());  // its parameters have no "prop"
    EXPECT_EQ(list->userTrackRecordV2->listParam,
              (std::vector<std::string>{"0", *shoes->name, *leaf->categoryId, *leaf->name, "0", "0"}));
}

// The brands row opens the logo grid (empty when no list could be read); a logo reports
// "Cell-IntlBrand-<name>" and opens the brand's shop.
TEST_F(CategoryPopTest, ABrandLogoOpensTheBrandsShop) {
    open();
    ASSERT_NO_FATAL_FAILURE(runUntilAnswered());
    pop->intlBrands.reset();
    pop->tableViewDidSelectRowAtIndexPath(*pop->tableView(), {0, 0});
    env.fastForwardBy(1);
    auto grid = std::dynamic_pointer_cast<CategoryFolderController>(top());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->title(), "国际大牌");
    EXPECT_TRUE(grid->datas.empty());
    navigation->popViewControllerAnimated(false);
    env.fastForwardBy(1);

    pop->getIntlBrandsFromLocal();  // the stored reply
    ASSERT_TRUE(pop->intlBrands && !pop->intlBrands->empty());
    pop->tableViewDidSelectRowAtIndexPath(*pop->tableView(), {0, 0});
    env.fastForwardBy(1);
    grid = std::dynamic_pointer_cast<CategoryFolderController>(top());
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->datas.size(), pop->intlBrands->size());
    grid->tableView()->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<ZDGridViewColumn>(grid->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    auto tile = std::dynamic_pointer_cast<CategoryFolderCell>(row->getCellOfColumn(0));
    ASSERT_TRUE(tile);
    tracker->clicks.clear();
    grid->cellDidSelect(*row, tile);
    env.fastForwardBy(1);
    const auto& brand = *pop->intlBrands->front();
    EXPECT_EQ(tracker->clicks, std::vector<std::string>{"Cell-IntlBrand-" + *brand.brandName});
    auto shop = std::dynamic_pointer_cast<ShopController>(top());
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->shopId, std::to_string(brand.shopId));
}

}  // namespace

namespace {

// The one-level list: a row per category, each but the last with its line; a row opens its
// item list with the keyword when it has one and the "prop" of its parameters.
TEST_F(CategoryPopTest, TheOneLevelListOpensItemListsDirectly) {
    auto list = CategoryPopSubController::create();
    auto withKeyword = std::make_shared<CategoryData>();
    withKeyword->name = "帆布鞋";
    withKeyword->categoryId = "5001102";
    withKeyword->keyword = "帆布鞋";
    auto withProp = std::make_shared<CategoryData>();
    withProp->name = "天青";
    withProp->categoryId = "5001002";
    withProp->keyword = "";
    withProp->para = {{"prop", "1627207:28321"}};
    list->datas = {withKeyword, withProp};
    show(list);
    auto table = list->tableView();
    ASSERT_EQ(list->tableViewNumberOfRowsInSection(*table, 0), 2);
    table->layoutIfNeeded();
    for (int row = 0; row < 2; ++row) {
        auto cell = table->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell && !cell->contentView()->subviews().empty());
        auto sub = std::dynamic_pointer_cast<CategoryPopSubCell>(cell->contentView()->subviews().front());
        ASSERT_TRUE(sub);
        EXPECT_EQ(sub->nameLabel()->text(), *list->datas[static_cast<size_t>(row)]->name);
        EXPECT_EQ(sub->bottomLine()->isHidden(), row == 1);
    }

    list->tableViewDidSelectRowAtIndexPath(*table, {0, 1});
    env.fastForwardBy(1);
    auto items = std::dynamic_pointer_cast<ItemListController>(top());
    ASSERT_TRUE(items);
    EXPECT_EQ(items->title(), "天青");
    EXPECT_EQ(items->keyword(), "");
    EXPECT_EQ(items->prop(), "1627207:28321");
    EXPECT_TRUE(items->hidesBottomBarWhenPushed);
    navigation->popViewControllerAnimated(false);
    env.fastForwardBy(1);
    list->tableViewDidSelectRowAtIndexPath(*table, {0, 0});
    env.fastForwardBy(1);
    items = std::dynamic_pointer_cast<ItemListController>(top());
    ASSERT_TRUE(items);
    EXPECT_EQ(items->keyword(), "帆布鞋");
    EXPECT_FALSE(items->prop());
}

}  // namespace
