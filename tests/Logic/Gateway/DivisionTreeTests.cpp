// The division tree: its node model and archive, the tree shipped in the app package, and the
// address manager's level-by-level fetch from the sandbox's delivery-address service, which
// keeps the tree only when it came whole and whose waiting requests go with it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/KVAreaEX.h"
#include "Logic/Gateway/ZDAddressManager.h"
#include "Logic/Gateway/ZOZEGetDivisionRequestsEX.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SearchSandbox.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "sandbox/AddressBook.h"
#include "ui/ProgressHUD.h"

namespace {

base::Json treeJson(const KVAreaList& areas) {
    base::Json list = base::Json::array();
    for (const auto& area : areas)
        list.push_back({{"code", area->divisionCode}, {"name", area->divisionName}, {"leaf", area->isLeaf},
                        {"children", treeJson(area->children)}});
    return list;
}

base::Json treeJson(const std::vector<sandbox::Division>& divisions) {
    base::Json list = base::Json::array();
    for (const auto& division : divisions)
        list.push_back({{"code", division.code}, {"name", division.name}, {"leaf", division.children.empty()},
                        {"children", treeJson(division.children)}});
    return list;
}

std::shared_ptr<KVAreaEX> area(const std::string& code, bool leaf, KVAreaList children = {}) {
    auto node = std::make_shared<KVAreaEX>();
    node->divisionCode = code;
    node->divisionName = "n" + code;
    node->isLeaf = leaf;
    node->children = std::move(children);
    return node;
}

TEST(KVAreaEX, LeafOnlyForTheIntegerOne) {
    struct Case {
        std::optional<base::Json> isLeaf;  // nullopt: the key is absent
        bool leaf;
    };
    const Case cases[] = {{1, true}, {"1", true}, {2, false}, {"true", false}, {0, false}, {base::Json(), false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        base::Json json = {{"divisionCode", "330000"}, {"divisionName", "浙江省"}, {"children", base::Json::array({{{"divisionCode", "1"}}})}};
        if (c.isLeaf)
            json["isLeaf"] = *c.isLeaf;
        SCOPED_TRACE(json.dump());
        auto node = KVModel::modelWithJSON<KVAreaEX>(json);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->isLeaf, c.leaf);
        EXPECT_EQ(node->divisionCode, "330000");
        EXPECT_EQ(node->divisionName, "浙江省");
        EXPECT_FALSE(node->hasChildren()) << "children are never read from JSON";
    }
    auto empty = KVModel::modelWithJSON<KVAreaEX>(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildAreaAtIndex(0), nullptr);
}

TEST(KVAreaEX, ArchiveKeepsCodeNameLeafAndChildrenUnderItsKeys) {
    test::TestEnvironment env;
    const std::string path = base::appendPath(base::Sandbox::documents(), "tree.data");
    KVAreaList tree = {area("330000", false, {area("330100", false, {area("330106", true)}), area("330200", true)}),
                       area("710000", true)};
    ASSERT_TRUE(base::KeyedArchive::archiveObjectsToFile(path, tree));

    auto read = base::KeyedArchive::unarchiveObjectsFromFile<KVAreaEX>(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(treeJson(*read), treeJson(tree));
    ASSERT_TRUE((*read)[0]->hasChildren());
    ASSERT_NE((*read)[0]->getChildAreaAtIndex(1), nullptr);
    EXPECT_EQ((*read)[0]->getChildAreaAtIndex(1)->divisionCode, "330200");
    EXPECT_EQ((*read)[0]->getChildAreaAtIndex(2), nullptr);

    auto plist = base::Plist::readFile(path);
    ASSERT_TRUE(plist && plist->contains("$objects"));
    const base::Json& first = (*plist)["$objects"][0];
    for (const char* key : {"code", "name", "leaf", "children"})
        EXPECT_TRUE(first.contains(key)) << key;
}

TEST(ZDAddressManagerShippedTree, IsTheServicesTreeAndAbsentWithoutTheResource) {
    test::TestEnvironment env;
    auto shipped = ZDAddressManager::getProvinceList();
    ASSERT_TRUE(shipped);
    EXPECT_EQ(treeJson(*shipped), treeJson(sandbox::divisionTree()));

    base::Sandbox::setBundle(base::appendPath(base::Sandbox::root(), "empty-package"));
    EXPECT_FALSE(ZDAddressManager::getProvinceList());
}

class ZDAddressManagerTest : public testing::Test {
protected:
    ZDAddressManagerTest() { sandbox.logIn("shopper"); }

    size_t childCalls() { return sandbox.gateway().calls(ZOZEGetDivisionListRequestEX::kApiName).size(); }
    bool saved() { return base::fileExists(ZDAddressManager::archivePath()); }
    std::optional<KVAreaList> savedTree() {
        return base::KeyedArchive::unarchiveObjectsFromFile<KVAreaEX>(ZDAddressManager::archivePath());
    }

    // Runs the fetch to its end: every answer in, then the next level's 0.1 s, repeatedly.
    void runFetch(ZDAddressManager& manager) {
        for (int level = 0; level < 4; ++level) {
            ASSERT_TRUE(env.runUntil([&] { return manager.currentCount == manager.totalAreaCount; }));
            env.fastForwardBy(0.1);
        }
        ASSERT_TRUE(env.runUntil([&] { return manager.currentCount == manager.totalAreaCount; }));
    }

    test::TestEnvironment env;
    test::SearchSandbox sandbox;
};

TEST_F(ZDAddressManagerTest, FetchesLevelByLevelKeepsTheWholeTreeAndReadsItNextTime) {
    // A kept file that does not read counts as none.
    ASSERT_TRUE(base::writeFileAtomically(ZDAddressManager::archivePath(), std::string_view("not an archive")));
    auto manager = ZDAddressManager::create();
    ASSERT_TRUE(env.runUntil([&] { return !manager->areaArr.empty(); }));
    EXPECT_EQ(manager->areaArr.size(), sandbox::divisionTree().size());

    // The cities are asked for 0.1 s after the provinces came, one request per province.
    env.fastForwardBy(0.099);
    EXPECT_EQ(manager->totalAreaCount, 0);
    env.fastForwardBy(0.001);
    EXPECT_EQ(manager->totalAreaCount, static_cast<int>(sandbox::divisionTree().size()));

    runFetch(*manager);
    ASSERT_TRUE(saved());
    auto kept = savedTree();
    ASSERT_TRUE(kept);
    EXPECT_EQ(treeJson(*kept), treeJson(sandbox::divisionTree()));
    EXPECT_EQ(treeJson(manager->areaArr), treeJson(sandbox::divisionTree()));
    // One request per province and per city that has districts; none for a leaf city.
    EXPECT_EQ(childCalls(), 4u + 6u);

    sandbox.gateway().clearCalls();
    auto next = ZDAddressManager::create();
    EXPECT_EQ(treeJson(next->areaArr), treeJson(sandbox::divisionTree()));
    env.fastForwardBy(1);
    EXPECT_TRUE(sandbox.gateway().calls().empty());
}

TEST_F(ZDAddressManagerTest, TreeWithAFailedRequestIsNotKeptAndTheErrorIsShown) {
    sandbox.gateway().script(ZOZEGetDivisionListRequestEX::kApiName,
                             {.body = R"({"api":"x","v":"*","ret":["FAIL_BIZ_DIVISION_NOT_EXIST::地区不存在"],"data":{}})"});
    auto manager = ZDAddressManager::create();
    ASSERT_TRUE(env.runUntil([&] { return !manager->areaArr.empty(); }));
    runFetch(*manager);
    EXPECT_EQ(manager->currentCount, manager->totalAreaCount);
    EXPECT_FALSE(saved());
    EXPECT_EQ(ZDTipsManager::sharedManager()->HUD->labelText(), "地区不存在");

    // So the next manager fetches again, and this time keeps the tree.
    manager.reset();
    auto again = ZDAddressManager::create();
    ASSERT_TRUE(env.runUntil([&] { return !again->areaArr.empty(); }));
    runFetch(*again);
    EXPECT_TRUE(saved());
}

TEST_F(ZDAddressManagerTest, ProvinceFailureShowsTheErrorAndAsksNoFurther) {
    sandbox.gateway().script(ZOZEGetProvinceRequestEX::kApiName,
                             {.body = R"({"api":"x","v":"*","ret":["FAIL_SYS_SERVICE_FAULT::服务暂不可用"],"data":{}})"});
    auto manager = ZDAddressManager::create();
    ASSERT_TRUE(env.runUntil([&] { return !sandbox.gateway().calls().empty(); }));
    ASSERT_TRUE(env.runUntil([&] { return ZDTipsManager::sharedManager()->HUD->labelText() == "服务暂不可用"; }));
    env.fastForwardBy(1);
    EXPECT_TRUE(manager->areaArr.empty());
    EXPECT_EQ(childCalls(), 0u);
    EXPECT_FALSE(saved());
}

TEST_F(ZDAddressManagerTest, ReleasedManagersWaitingRequestsNeverGoOut) {
    auto manager = ZDAddressManager::create();
    ASSERT_TRUE(env.runUntil([&] { return !manager->areaArr.empty(); }));
    const size_t pending = env.pendingTaskCount();
    manager.reset();
    EXPECT_LT(env.pendingTaskCount(), pending) << "its delayed requests are cancelled";
    env.fastForwardBy(1);
    env.runUntilIdle();
    EXPECT_EQ(childCalls(), 0u);
    EXPECT_FALSE(saved());
}

// The manager with its answers played by the test, in orders a real network may produce: its
// requests go to a gateway that takes them and never answers.
class ZDAddressManagerAnswersTest : public testing::Test {
protected:
    ZDAddressManagerAnswersTest() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no silent gateway";
            return;
        }
        auto configuration = VADODConfiguration::shareInstance();
        configuration->setAppKey(test::kSearchAppKey);
        configuration->setAppSecret(test::kSearchAppSecret);
        configuration->setWapAPIURL("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/gw/rest/api3.do");
    }
    ~ZDAddressManagerAnswersTest() override {
        if (listener_ >= 0) ::close(listener_);
    }

    bool saved() { return base::fileExists(ZDAddressManager::archivePath()); }
    std::optional<KVAreaList> savedTree() {
        return base::KeyedArchive::unarchiveObjectsFromFile<KVAreaEX>(ZDAddressManager::archivePath());
    }

    // A request of the class with a reply as the service would give it, for driving the
    // manager's handlers in an order a real network may produce.
    template <class Request>
    static std::shared_ptr<Request> answered(const base::Json& data, std::optional<std::string> code = std::nullopt) {
        auto request = Request::create();
        if constexpr (std::is_same_v<Request, ZOZEGetDivisionListRequestEX>)
            request->divisionCode = code;
        base::Json reply = {{"api", Request::kApiName}, {"v", "*"}, {"ret", {"SUCCESS::调用成功"}}, {"data", data}};
        request->setResponseData(base::dataFromString(reply.dump()));
        return request;
    }
    static base::Json divisions(const std::vector<std::pair<std::string, int>>& nodes) {
        base::Json list = base::Json::array();
        for (const auto& [code, leaf] : nodes)
            list.push_back({{"divisionCode", code}, {"divisionName", "n" + code}, {"isLeaf", leaf}});
        return list;
    }

    // A manager that fetches nothing by itself (a tree is kept when it is made), with the
    // kept tree then removed, so that the test plays the answers.
    std::shared_ptr<ZDAddressManager> quietManager() {
        EXPECT_TRUE(base::KeyedArchive::archiveObjectsToFile(ZDAddressManager::archivePath(), KVAreaList{area("1", true)}));
        auto manager = ZDAddressManager::create();
        base::removeItem(ZDAddressManager::archivePath());
        return manager;
    }
    // Lets the manager's waiting requests go out (they stay unanswered).
    void sendWaitingRequests(ZDAddressManager&) { env.fastForwardBy(0.1); }

    test::TestEnvironment env;

private:
    int listener_ = -1;
};

TEST_F(ZDAddressManagerAnswersTest, NotKeptWhileARequestStillWaitsToGoOut) {
    auto manager = quietManager();
    manager->getProvinceSuccess(*answered<ZOZEGetProvinceRequestEX>({{"province", divisions({{"A", 0}, {"B", 0}})}}));
    sendWaitingRequests(*manager);
    ASSERT_EQ(manager->totalAreaCount, 2);

    // A's cities come first; its city goes out before B's cities come.
    manager->getCitySuccess(*answered<ZOZEGetDivisionListRequestEX>({{"childDivision", divisions({{"A1", 0}})}}, "A"));
    sendWaitingRequests(*manager);
    manager->getCitySuccess(*answered<ZOZEGetDivisionListRequestEX>({{"childDivision", divisions({{"B1", 0}})}}, "B"));
    // Every request sent so far is answered, but B1's waits to go out: the tree has a hole.
    manager->getCitySectionSuccess(*answered<ZOZEGetDivisionListRequestEX>({{"childDivision", divisions({{"A11", 1}})}}, "A1"));
    EXPECT_EQ(manager->currentCount, manager->totalAreaCount);
    EXPECT_FALSE(saved());

    sendWaitingRequests(*manager);
    manager->getCitySectionSuccess(*answered<ZOZEGetDivisionListRequestEX>({{"childDivision", divisions({{"B11", 1}})}}, "B1"));
    ASSERT_TRUE(saved());
    auto kept = savedTree();
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 2u);
    ASSERT_EQ((*kept)[1]->children.size(), 1u);
    ASSERT_EQ((*kept)[1]->children[0]->children.size(), 1u);
    EXPECT_EQ((*kept)[1]->children[0]->children[0]->divisionCode, "B11");
}

TEST_F(ZDAddressManagerAnswersTest, DistrictsGoUnderTheCityOfThatCodeInEveryProvince) {
    auto manager = quietManager();
    manager->getProvinceSuccess(*answered<ZOZEGetProvinceRequestEX>({{"province", divisions({{"A", 0}, {"B", 0}, {"C", 1}})}}));
    sendWaitingRequests(*manager);
    EXPECT_EQ(manager->totalAreaCount, 2) << "no request for a leaf province";
    manager->getCitySuccess(*answered<ZOZEGetDivisionListRequestEX>({{"childDivision", divisions({{"X", 0}, {"Y", 1}})}}, "A"));
    manager->getCitySuccess(*answered<ZOZEGetDivisionListRequestEX>({{"childDivision", divisions({{"X", 0}})}}, "B"));
    sendWaitingRequests(*manager);
    EXPECT_EQ(manager->totalAreaCount, 4) << "one request per city that is not a leaf";
    manager->getCitySectionSuccess(*answered<ZOZEGetDivisionListRequestEX>({{"childDivision", divisions({{"X1", 1}})}}, "X"));
    EXPECT_EQ(manager->areaArr[0]->children[0]->children.size(), 1u);
    EXPECT_EQ(manager->areaArr[1]->children[0]->children.size(), 1u);
    EXPECT_FALSE(manager->areaArr[0]->children[1]->hasChildren());
    EXPECT_FALSE(saved()) << "the second request for X is still unanswered";
    manager->getCitySectionSuccess(*answered<ZOZEGetDivisionListRequestEX>({{"childDivision", divisions({{"X1", 1}})}}, "X"));
    EXPECT_TRUE(saved());
}

TEST_F(ZDAddressManagerAnswersTest, AllLeafProvincesAskNothingMoreAndAreNotKept) {
    auto manager = quietManager();
    manager->getProvinceSuccess(*answered<ZOZEGetProvinceRequestEX>({{"province", divisions({{"A", 1}, {"B", 1}})}}));
    env.fastForwardBy(1);
    EXPECT_EQ(manager->areaArr.size(), 2u);
    EXPECT_EQ(manager->totalAreaCount, 0);
    EXPECT_FALSE(saved());
}

}  // namespace
