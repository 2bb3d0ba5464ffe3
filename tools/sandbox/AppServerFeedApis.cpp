// The followee apis of the sample app server. The fixed accounts post in one stream that every
// reader shares (the logged-out reader under the empty nick, each shopper, and each account's
// own feed): a post every 20 minutes since a fixed start, the accounts in turn, the newest 120
// in "feed.list", so the feed grows as the clock (base::Clock, virtual in tests) moves on. A
// post has one id wherever it shows, made from its place in the stream, so ids stay unique and
// the same across relaunches over the same data folder. A post shows one to nine pictures of
// the catalogue's goods of its account's own kind (served by the image road), in every layout,
// and opens its first item; an account whose kind the catalogue does not sell posts its news
// beside its logo, and its post opens the post's page on the mobile site. The newest post is a
// deck of four goods pictures: a post of its own, with an id of its own, that gives way to its
// slot's post once a newer one comes. Each account says things of its own, a different one in
// each post that follows. Every catalogue shop and channel can be followed as well, each with a
// feed of its own posts ("followee.feed"), three weeks of them, every layout in turn; a fixed
// account's own feed holds its latest 40 posts of the stream. Lists
// and records tell the follow state as 2 (followed) or 1 (not); the collected shops are the fixed
// shops, followed or not, and the catalogue shops followed; a batch follow reports each
// operation's code (0 done, 1 no such account). Follows are kept per shopper in the data folder.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "sandbox/AppServerApis.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/Pictures.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/SearchApis.h"

namespace sandbox {

namespace {

using Answer = AppServerRoad::Answer;

constexpr int64_t kFeedStart = 1704067200;  // 2024-01-01 00:00 UTC
constexpr int64_t kPostInterval = 20 * 60;
constexpr int64_t kFeedLength = 120;
constexpr int64_t kFolloweeFeedInterval = 12 * 3600;  // 40 posts: three weeks
constexpr int64_t kFolloweeFeedLength = 40;
// A stream post's id: kPostIdBase + 2 * its slot, one more for the newest slot's deck, so every
// post, deck or not, has an id of its own that no other post ever takes.
constexpr int64_t kPostIdBase = 100000;
// Where the accounts' turns stand at the stream's start.
constexpr uint64_t kStreamTurn = 2166136261u;
constexpr int kMaxPageSize = 50;

struct Account {
    int64_t id;
    int type;  // 2 shop, 3 brand, 4 the affiliate account of a channel's themes
    const char* rawId;
    const char* name;
    const char* description;
    int category;
    int followers;
};

constexpr Account kAccounts[] = {
    {101, 2, "60012001", "南岸小铺", "手作布艺与家居小物", 1, 12840},
    {102, 2, "60012002", "青禾茶舍", "明前龙井 · 产地直发", 3, 5321},
    {103, 3, "7001", "枫林户外", "轻量登山装备", 2, 40210},
    {104, 2, "60012004", "小满数码", "耳机、充电与桌面配件", 2, 23117},
    {105, 3, "7002", "白鹭衬衫", "棉麻衬衫专门店", 1, 88412},
    {106, 2, "60012006", "阿婆的厨房", "家常腊味与酱菜", 3, 3190},
    {107, 3, "7003", "云纹家纺", "四件套 · 枕芯 · 凉席", 1, 15023},
    {108, 2, "60012008", "拾光书店", "新书上架与旧书回收", 4, 9876},
};

struct Category {
    int id;
    const char* name;
};
constexpr Category kCategories[] = {{1, "服饰家居"}, {2, "数码户外"}, {3, "美食特产"}, {4, "文化生活"}};
constexpr int kCategoryHash = 20240101;

constexpr int kFeedTypes[] = {100, 200, 101, 300, 201, 102, 7};

struct PostText {
    const char* title;
    const char* content;
};

// What a fixed account posts: the catalogue's goods of its own kind (those of the catalogue
// categories named, or whose titles hold the word; none when the catalogue sells nothing of
// its kind) and texts of its own.
struct FixedAccountPosts {
    int64_t account;
    const char* categories[2];
    const char* titleWord;
    PostText texts[4];
};
constexpr FixedAccountPosts kFixedAccountPosts[] = {
    {101, {"家居日用", "箱包配饰"}, nullptr,
     {{"上新了", "手作家居小物上新，每样只做几件。"}, {"店主推荐", "杯子和布袋都补货了，送杯垫。"},
      {"买家秀", "谢谢大家晒图，抽三位送杯垫。"}, {"限时折扣", "家居小物满99减15，只到周日。"}}},
    {102, {}, "茶杯",
     {{"茶器推荐", "骨瓷茶杯配明前龙井，汤色看得清。"}, {"冲泡小课", "龙井水温八十度，先注水再投茶。"},
      {"店主推荐", "一人一杯正合适，办公室泡茶也方便。"}, {"限时折扣", "茶杯茶具满99减15，只到周日。"}}},
    {103, {}, "登山",
     {{"上新了", "轻量登山鞋到货，周末爬山正好。"}, {"装备清单", "两天一夜徒步，先挑一双合脚的鞋。"},
      {"买家秀", "谢谢大家晒山顶照，抽三位送头巾。"}, {"限时折扣", "登山装备满300减40，只到周日。"}}},
    {104, {"数码配件"}, nullptr,
     {{"上新了", "新款手机壳到了，五种颜色。"}, {"店主推荐", "磁吸手机壳配车载支架，一贴就稳。"},
      {"通勤好物", "手机壳加挂绳，通勤单手也稳。"}, {"限时折扣", "数码配件第二件半价，只到周日。"}}},
    {105, {}, nullptr,
     {{"夏季新款", "亚麻短袖衬衫上架，透气不闷。"}, {"穿搭分享", "白衬衫配卡其裤，通勤周末都合适。"},
      {"洗护小贴士", "棉麻衬衫冷水手洗，阴干不易皱。"}, {"直播预告", "今晚八点直播试穿新款衬衫。"}}},
    {106, {}, nullptr,
     {{"腊味上新", "今冬第一批腊肠晾好了，肥瘦三七。"}, {"阿婆的菜谱", "腊肉炒蒜苗，大火快炒最香。"},
      {"酱菜补货", "萝卜干和辣白菜补货，下饭正好。"}, {"发货通知", "腊味真空包装，冷链三天到家。"}}},
    {107, {}, nullptr,
     {{"上新了", "纯棉四件套新花色，云纹提花款。"}, {"换季提醒", "入夏换凉席，先用温水擦一遍。"},
      {"睡眠小课", "枕芯高度一拳左右，侧睡更舒服。"}, {"限时折扣", "凉席枕芯满199减30，只到周日。"}}},
    {108, {}, nullptr,
     {{"新书上架", "本周到了一批散文集和绘本。"}, {"旧书回收", "旧书回收周末照常，按斤换书券。"},
      {"店员推荐", "适合夏夜读的三本短篇小说。"}, {"读书会", "周六下午读书会，欢迎来店里坐坐。"}}},
};
static_assert(std::size(kFixedAccountPosts) == std::size(kAccounts), "every fixed account has its posts");

// The catalogue shops' and the channels' posts.
constexpr PostText kShopTexts[] = {
    {"上新了", "今天到了一批新货，欢迎来店里看看。"}, {"限时折扣", "全场满199减30，只到周日。"},
    {"店主推荐", "这款卖了三年的老款又补货了。"},     {"买家秀", "谢谢大家的晒图，抽三位送小礼物。"},
    {"直播预告", "今晚八点直播，带大家看仓库。"},     {"新品预售", "预售开启，七天内发货。"},
};

uint32_t seedOf(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

int64_t nowIndex(int64_t interval) {
    return (static_cast<int64_t>(base::Clock::now()) - kFeedStart) / interval;
}

// Every shop of the shared catalogue can be followed too: its followee id and raw id are its
// shop id. Made once; the texts live as long as the process.
const std::vector<Account>& shopAccounts() {
    static const std::vector<Account> accounts = [] {
        static std::vector<std::string> texts;
        const auto& shops = Catalogue::shared().shops;
        texts.reserve(shops.size() * 2);
        std::vector<Account> made;
        for (const auto& shop : shops) {
            texts.push_back(std::to_string(shop.id));
            const char* rawId = texts.back().c_str();
            texts.push_back(shop.title);
            const char* name = texts.back().c_str();
            const int followers = static_cast<int>(seedOf(shop.nick) % 50000) + 120;
            made.push_back({shop.id, 2, rawId, name, "", 1, followers});
        }
        return made;
    }();
    return accounts;
}

// The sources of themes: each catalogue channel is an affiliate account (type 4) that shoppers
// follow from a theme's page; its raw id is the channel id.
constexpr int64_t kChannelAccountBase = 4000000;

const std::vector<Account>& channelAccounts() {
    static const std::vector<Account> accounts = [] {
        static std::vector<std::string> texts;
        const auto& channels = Catalogue::shared().channels;
        texts.reserve(channels.size() * 3);
        std::vector<Account> made;
        for (const auto& channel : channels) {
            texts.push_back(std::to_string(channel.id));
            const char* rawId = texts.back().c_str();
            texts.push_back(channel.name);
            const char* name = texts.back().c_str();
            texts.push_back(channel.intro);
            const char* description = texts.back().c_str();
            made.push_back({kChannelAccountBase + channel.id, 4, rawId, name, description, 1,
                            static_cast<int>(seedOf(channel.name) % 20000) + 300});
        }
        return made;
    }();
    return accounts;
}

const Account* findFixedAccount(int64_t id) {
    for (const auto& account : kAccounts)
        if (account.id == id) return &account;
    return nullptr;
}

const Account* findAccount(int64_t id, int type, const std::string& rawId) {
    for (const auto& account : kAccounts)
        if (id >= 1 ? account.id == id : (account.type == type && rawId == account.rawId))
            return &account;
    for (const auto& account : shopAccounts())
        if (id >= 1 ? account.id == id : (account.type == type && rawId == account.rawId))
            return &account;
    for (const auto& account : channelAccounts())
        if (id >= 1 ? account.id == id : (account.type == type && rawId == account.rawId))
            return &account;
    return nullptr;
}

const FixedAccountPosts* fixedPostsOf(const Account& account) {
    for (const auto& posts : kFixedAccountPosts)
        if (posts.account == account.id) return &posts;
    return nullptr;
}

// The catalogue's goods of an account's own kind: a catalogue shop's own goods, a channel's
// themes' goods, a fixed account's goods of its kind; none when the catalogue has none.
std::vector<const CatalogueItem*> goodsOfKind(const Account& account) {
    const Catalogue& catalogue = Catalogue::shared();
    std::vector<const CatalogueItem*> goods;
    if (account.type == 4) {
        const CatalogueChannel* channel = catalogue.channel(account.id - kChannelAccountBase);
        for (int64_t themeId : channel ? channel->themes : std::vector<int64_t>{})
            if (const CatalogueTheme* theme = catalogue.theme(themeId))
                for (int64_t itemId : theme->items)
                    if (const CatalogueItem* item = catalogue.item(itemId);
                        item && std::find(goods.begin(), goods.end(), item) == goods.end())
                        goods.push_back(item);
        return goods;
    }
    const FixedAccountPosts* fixed = fixedPostsOf(account);
    for (const auto& item : catalogue.items) {
        bool fits = item.shopId == account.id;
        if (fixed) {
            const CatalogueCategory* category = catalogue.category(item.categoryId);
            for (const char* name : fixed->categories)
                fits = fits || (name && category && category->name == name);
            fits = fits || (fixed->titleWord && item.title.find(fixed->titleWord) != std::string::npos);
        }
        if (fits) goods.push_back(&item);
    }
    return goods;
}

// `count` of the account's goods a post shows, from the post's variant on; none when the
// catalogue has none of the account's kind.
std::vector<const CatalogueItem*> postGoods(const Account& account, uint64_t variant, size_t count) {
    const std::vector<const CatalogueItem*> own = goodsOfKind(account);
    std::vector<const CatalogueItem*> goods;
    for (size_t i = 0; i < count && !own.empty(); ++i)
        goods.push_back(own[(variant + i) % own.size()]);
    return goods;
}

// The title and text of an account's `n`-th post: consecutive posts of an account differ.
PostText postText(const Account& account, uint64_t n) {
    if (const FixedAccountPosts* fixed = fixedPostsOf(account))
        return fixed->texts[n % std::size(fixed->texts)];
    return kShopTexts[n % std::size(kShopTexts)];
}

// An account's avatar on the image server that answered the call: one of the drawn logos.
std::string accountAvatar(const Account& account, const std::string& origin) {
    return origin + "/img/logo-" + std::to_string(1 + account.id % kLogoPictureCount) + ".png";
}

// One post of `account`, its `n`-th: every layout (1 to 5, and 0 for the older clients' posts
// that carry none, whose layout the client derives from the type), the pictures of up to nine
// of the account's goods on this server (`origin`), and the first of those goods as what the
// post opens, at the price its page shows the viewer (over its own price while a promotion
// runs). An account the catalogue sells nothing of posts its news beside its logo (the
// picture-and-text layout), and the post opens its page on the mobile site.
base::Json post(int64_t id, int64_t seconds, const Account& account, uint64_t variant, uint64_t n, size_t count,
                const std::string& origin, const ListViewer& viewer) {
    const int type = kFeedTypes[variant % std::size(kFeedTypes)];
    const auto goods = postGoods(account, variant, count);
    const PostText text = postText(account, n);
    base::Json entry = {
        {"id", id},
        {"followeeId", account.id},
        {"followeeType", account.type},
        {"type", type},
        {"templateId", variant % 11 == 0 ? 0 : static_cast<int>(1 + variant % 5)},
        {"followeeAvatar", accountAvatar(account, origin)},
        {"followeeName", account.name},
        {"title", text.title},
        {"content", text.content},
        {"action", goods.empty() ? actionOnOrigin("link:url=/m/feed/" + std::to_string(id) + ".html", origin)
                                 : "item:id=" + std::to_string(goods.front()->id)},
        {"ext", {{"itemCount", static_cast<int>(goods.size())}}},
        {"timestamp", seconds * 1000},
    };
    if (variant % 4 != 3)
        entry["feedDesc"] = account.type == 2 ? "店铺动态" : "品牌动态";
    base::Json pictures = base::Json::array();
    if (goods.empty()) {
        entry["templateId"] = 2;
        pictures.push_back(accountAvatar(account, origin));
    } else {
        const CatalogueItem& first = *goods.front();
        if (viewer.onPromotion(first)) entry["ext"]["price"] = viewer.own(first);
        entry["ext"]["proPrice"] = viewer.listed(first);
    }
    for (const CatalogueItem* item : goods) pictures.push_back(origin + item->picture);
    entry["picts"] = std::move(pictures);
    return entry;
}

// The order in which the fixed accounts post in a shopper's feed: those with goods and those
// without take turns.
constexpr size_t kPostingOrder[] = {0, 4, 1, 5, 2, 6, 3, 7};
static_assert(std::size(kPostingOrder) == std::size(kAccounts), "every fixed account posts");

// One slot of the stream as it stands while slot `last` is the newest.
struct StreamPost {
    int64_t id;
    int64_t seconds;
    const Account* account;
    uint64_t variant;
    uint64_t n;  // the account's n-th post
    size_t count;
    bool deck;
};

// The post of slot `k`: the account whose turn it is posts its n-th post. The newest slot holds
// a deck of four goods pictures, so a reader opening the feed at any hour finds one at the top:
// the next account's with goods when the slot's account has none. The deck is a post of its own
// (its own id): once a newer post comes, the slot shows its account's ordinary post.
StreamPost streamPost(int64_t k, int64_t last) {
    const uint64_t variant = static_cast<uint64_t>(k) + kStreamTurn;
    const bool deck = k == last;
    // The deck of the account `shift` turns on says what that account's next post would.
    uint64_t shift = 0;
    while (deck && shift + 1 < std::size(kAccounts) &&
           goodsOfKind(kAccounts[kPostingOrder[(variant + shift) % std::size(kAccounts)]]).empty())
        ++shift;
    return {.id = kPostIdBase + 2 * k + (deck ? 1 : 0),
            .seconds = kFeedStart + k * kPostInterval,
            .account = &kAccounts[kPostingOrder[(variant + shift) % std::size(kAccounts)]],
            .variant = variant,
            .n = (variant + shift) / std::size(kAccounts),
            .count = deck ? size_t{4} : 1 + static_cast<size_t>((variant / 5) % 9),
            .deck = deck};
}

base::Json streamEntry(const StreamPost& slot, const std::string& origin, const ListViewer& viewer) {
    base::Json entry =
        post(slot.id, slot.seconds, *slot.account, slot.variant, slot.n, slot.count, origin, viewer);
    if (slot.deck && entry["ext"]["itemCount"] != 0) entry["templateId"] = 4;
    return entry;
}

// The stream's newest posts, newest first, as every reader sees them (prices as their pages
// show the viewer).
std::vector<base::Json> personalFeed(const std::string& origin, const ListViewer& viewer) {
    const int64_t last = nowIndex(kPostInterval);
    std::vector<base::Json> feed;
    for (int64_t k = last; k > last - kFeedLength && k >= 0; --k)
        feed.push_back(streamEntry(streamPost(k, last), origin, viewer));
    return feed;
}

// A fixed account's own feed: its latest posts of the stream, newest first, each the very post
// (and id) the stream shows.
std::vector<base::Json> fixedAccountFeed(const Account& account, const std::string& origin,
                                         const ListViewer& viewer) {
    const int64_t last = nowIndex(kPostInterval);
    std::vector<base::Json> feed;
    for (int64_t k = last; k >= 0 && static_cast<int64_t>(feed.size()) < kFolloweeFeedLength; --k)
        if (const StreamPost slot = streamPost(k, last); slot.account->id == account.id)
            feed.push_back(streamEntry(slot, origin, viewer));
    return feed;
}

// A catalogue shop's or channel's own posts, newest first, with one to nine of its goods
// pictures each (on the image server that answered the call) and every layout in turn.
std::vector<base::Json> accountFeed(const Account& account, const std::string& origin, const ListViewer& viewer) {
    if (findFixedAccount(account.id)) return fixedAccountFeed(account, origin, viewer);
    const int64_t last = nowIndex(kFolloweeFeedInterval);
    std::vector<base::Json> feed;
    for (int64_t k = last; k > last - kFolloweeFeedLength; --k) {
        const uint64_t variant = static_cast<uint64_t>(k) + static_cast<uint64_t>(account.id);
        const size_t count = 1 + (static_cast<uint64_t>(k) * 7 + static_cast<uint64_t>(account.id)) % 9;
        base::Json entry = post(account.id * 1000000 + k, kFeedStart + k * kFolloweeFeedInterval, account, variant,
                                variant, count, origin, viewer);
        if (entry["ext"]["itemCount"] != 0) entry["templateId"] = static_cast<int>(1 + k % 5);
        feed.push_back(std::move(entry));
    }
    return feed;
}

// A page of a feed by position (a timestamp in ms), size and direction (1 older, -1 newer).
Answer page(const std::vector<base::Json>& feed, const base::Json& request) {
    const int64_t position = base::jsonInt64(request, "position");
    const int size = std::clamp(base::jsonInt(request, "size", 25), 1, kMaxPageSize);
    const int direct = base::jsonInt(request, "direct");
    auto stampOf = [](const base::Json& entry) { return entry["timestamp"].get<int64_t>(); };
    base::Json list = base::Json::array();
    int hasMore = 0;
    if (direct == 1 || (direct == -1 && position <= 0)) {
        auto from = std::find_if(feed.begin(), feed.end(),
                                 [&](const base::Json& e) { return position <= 0 || stampOf(e) < position; });
        const auto left = feed.end() - from;
        for (auto it = from; it != feed.end() && static_cast<int>(list.size()) < size; ++it)
            list.push_back(*it);
        hasMore = left > size ? 1 : 0;
    } else if (direct == -1) {
        auto newer = std::find_if(feed.begin(), feed.end(), [&](const base::Json& e) { return stampOf(e) <= position; }) -
                     feed.begin();
        if (newer > size) {
            // More new posts than a page: the newest page, with a gap after it.
            list = base::Json(std::vector<base::Json>(feed.begin(), feed.begin() + size));
            hasMore = -1;
        } else {
            list = base::Json(std::vector<base::Json>(feed.begin(), feed.begin() + newer));
            hasMore = newer > 0 && static_cast<size_t>(newer) < feed.size() ? 1 : 0;
        }
    } else {
        return Answer::refused("参数错误");
    }
    Answer answer;
    answer.data = {{"hasMore", hasMore}, {"list", std::move(list)}};
    return answer;
}

// Each shopper's follows, kept in <data>/appserver/follows/<digest of the nick>.json across
// restarts (the logged-out reader's in memory only). A new shopper starts with a few of the
// fixed accounts.
class FollowBook {
public:
    explicit FollowBook(std::string folder) : folder_(std::move(folder)) {}

    bool isFollowing(const std::string& nick, int64_t id) {
        std::lock_guard guard(mutex_);
        return followsLocked(nick).count(id) > 0;
    }
    void set(const std::string& nick, int64_t id, bool follow) {
        std::lock_guard guard(mutex_);
        auto& follows = followsLocked(nick);
        if (follow)
            follows.insert(id);
        else
            follows.erase(id);
        if (!nick.empty()) writeJsonFile(shopperFile(folder_, nick), base::Json(follows));
    }

private:
    std::set<int64_t>& followsLocked(const std::string& nick) {
        auto [it, made] = follows_.try_emplace(nick);
        if (!made) return it->second;
        if (auto kept = nick.empty() ? std::nullopt : readJsonFile(shopperFile(folder_, nick)); kept && kept->is_array()) {
            for (const auto& id : *kept)
                if (id.is_number_integer()) it->second.insert(id.get<int64_t>());
            return it->second;
        }
        const uint32_t seed = seedOf(nick);
        for (const auto& account : kAccounts)
            if ((static_cast<uint32_t>(account.id) + seed) % 3 == 0)
                it->second.insert(account.id);
        return it->second;
    }
    std::string folder_;
    std::mutex mutex_;
    std::map<std::string, std::set<int64_t>> follows_;
};

base::Json followeeJson(const Account& account, bool following) {
    return {{"id", account.id},
            {"followeeType", account.type},
            {"followeeRawId", account.rawId},
            {"avatar", "http://img.darev.example/avatar/" + std::to_string(account.id) + ".jpg"},
            {"name", account.name},
            {"description", account.description},
            {"followNumber", account.followers + (following ? 1 : 0)},
            {"feedNumber", kFolloweeFeedLength},
            {"hash", kCategoryHash + account.category},
            {"isFollow", following ? 2 : 1}};
}

base::Json categoriesJson() {
    base::Json list = base::Json::array();
    for (const auto& category : kCategories)
        list.push_back({{"id", category.id},
                        {"name", category.name},
                        {"avatar", "http://img.darev.example/category/" + std::to_string(category.id) + ".png"}});
    return list;
}

Answer noSuchAccount() { return Answer::refused("关注对象不存在"); }

}  // namespace

base::Json followRecommendDocument(const std::string& origin) {
    base::Json groups = base::Json::array();
    for (const auto& category : kCategories) {
        base::Json accounts = base::Json::array();
        for (const auto& account : kAccounts) {
            if (account.category != category.id) continue;
            base::Json entry = followeeJson(account, false);
            entry["isFollow"] = 0;  // the guide's document leaves the state unset
            entry["avatar"] = origin + "/img/logo-" + std::to_string(1 + account.id % kLogoPictureCount) + ".png";
            accounts.push_back(std::move(entry));
        }
        groups.push_back({{"name", category.name},
                          {"pic", origin + "/img/logo-" + std::to_string(category.id) + ".png"},
                          {"selected", groups.empty()},
                          {"content", std::move(accounts)}});
    }
    return {{"groups", std::move(groups)}};
}

std::optional<std::string> feedPostPage(int64_t id, const std::string& origin) {
    const int64_t last = nowIndex(kPostInterval);
    const int64_t k = (id - kPostIdBase) / 2;
    if (id < kPostIdBase || k > last) return std::nullopt;
    const StreamPost slot = streamPost(k, last);
    if (slot.id != id) return std::nullopt;  // a deck that gave way, or never was
    const Account& account = *slot.account;
    const PostText text = postText(account, slot.n);
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escapeHtml(text.title) +
                       "</title></head><body><h1>" + escapeHtml(text.title) + "</h1><p>" +
                       escapeHtml(account.name) + " · " + marketTime(static_cast<double>(slot.seconds)).substr(0, 16) +
                       "</p><p>" + escapeHtml(text.content) + "</p>";
    const auto goods = postGoods(account, slot.variant, slot.count);
    if (goods.empty())
        html += "<p><img src=\"" + escapeHtml(accountAvatar(account, origin)) + "\"></p>";
    for (const CatalogueItem* item : goods)
        html += "<p><img src=\"" + escapeHtml(origin + item->picture) + "\"></p><p>" + escapeHtml(item->title) + "</p>";
    if (*account.description) html += "<p>" + escapeHtml(account.name) + "：" + escapeHtml(account.description) + "</p>";
    return html + "</body></html>";
}

void installFeedApis(AppServerRoad& road, const GatewayRoad& sessions, const std::string& dataFolder) {
    auto book = std::make_shared<FollowBook>(base::appendPath(dataFolder, "appserver/follows"));
    const GatewayRoad* gateway = &sessions;
    auto nickOf = [gateway](const AppServerRoad::Call& call) {
        return callerNick(call, *gateway);
    };
    auto accountOf = [](const base::Json& data) {
        return findAccount(base::jsonInt64(data, "followeeId"), base::jsonInt(data, "followeeType"),
                           base::jsonString(data, "followeeRawId"));
    };
    // The fixed accounts a filter keeps; with `followedShops`, then the catalogue shops the
    // shopper follows.
    auto listOf = [book, nickOf](const AppServerRoad::Call& call, auto&& keep, bool followedShops = false) {
        const std::string nick = nickOf(call);
        base::Json list = base::Json::array();
        for (const auto& account : kAccounts)
            if (keep(account, book->isFollowing(nick, account.id))) {
                list.push_back(followeeJson(account, book->isFollowing(nick, account.id)));
                list.back()["avatar"] = accountAvatar(account, call.origin);
            }
        if (followedShops) {
            for (const auto& account : shopAccounts())
                if (book->isFollowing(nick, account.id)) list.push_back(followeeJson(account, true));
            for (const auto& account : channelAccounts())
                if (book->isFollowing(nick, account.id)) list.push_back(followeeJson(account, true));
        }
        Answer answer;
        answer.data = {{"list", std::move(list)}};
        return answer;
    };

    for (const char* api : {"feed.follow", "feed.unfollow", "feed.followeeList", "followee.shopCollected",
                            "feed.batchFollow", "feed.checkFollow"})
        road.requireSession(api);

    road.setHandler("feed.list", [nickOf, dataFolder](const AppServerRoad::Call& call) {
        const std::string nick = nickOf(call);
        return page(personalFeed(call.origin, search_apis::listViewer(nick, dataFolder)), call.data);
    });
    road.setHandler("followee.feed", [nickOf, dataFolder](const AppServerRoad::Call& call) {
        const base::Json& who = base::jsonObject(call.data, "followee");
        const Account* account = findAccount(base::jsonInt64(who, "followeeId"), base::jsonInt(who, "followeeType"),
                                             base::jsonString(who, "followeeRawId"));
        const ListViewer viewer = search_apis::listViewer(nickOf(call), dataFolder);
        return account ? page(accountFeed(*account, call.origin, viewer), base::jsonObject(call.data, "page"))
                       : noSuchAccount();
    });
    for (const auto& [api, follow] : {std::pair{"feed.follow", true}, std::pair{"feed.unfollow", false}})
        road.setHandler(api, [book, nickOf, accountOf, follow](const AppServerRoad::Call& call) {
            const Account* account = accountOf(call.data);
            if (!account)
                return noSuchAccount();
            book->set(nickOf(call), account->id, follow);
            return Answer{};
        });
    road.setHandler("feed.followeeList", [listOf](const AppServerRoad::Call& call) {
        return listOf(call, [](const Account&, bool following) { return following; }, true);
    });
    road.setHandler("followee.shopCollected", [listOf](const AppServerRoad::Call& call) {
        // The sample shopper collected every fixed shop, followed or not, and the catalogue
        // shops it follows.
        return listOf(call, [](const Account& account, bool) { return account.type == 2; }, true);
    });
    road.setHandler("feed.followeeListInCategory", [listOf](const AppServerRoad::Call& call) {
        const int category = base::jsonInt(call.data, "category");
        return listOf(call, [category](const Account& account, bool) { return account.category == category; });
    });
    road.setHandler("feed.categoryList", [](const AppServerRoad::Call&) {
        Answer answer;
        answer.data = {{"list", categoriesJson()}};
        return answer;
    });
    road.setHandler("feed.checkFollow", [book, nickOf, accountOf](const AppServerRoad::Call& call) {
        const Account* account = accountOf(call.data);
        if (!account)
            return noSuchAccount();
        Answer answer;
        // The follow state: 2 followed, 1 not followed.
        answer.data = {{"result", book->isFollowing(nickOf(call), account->id) ? 2 : 1}};
        return answer;
    });
    road.setHandler("feed.followee", [book, nickOf, accountOf](const AppServerRoad::Call& call) {
        const Account* account = accountOf(call.data);
        if (!account)
            return noSuchAccount();
        const bool following = book->isFollowing(nickOf(call), account->id);
        Answer answer;
        // The follow state as the follow check tells it: 2 followed, 1 not followed.
        answer.data = followeeJson(*account, following);
        if (findFixedAccount(account->id)) answer.data["avatar"] = accountAvatar(*account, call.origin);
        return answer;
    });
    road.setHandler("feed.batchFollow", [book, nickOf](const AppServerRoad::Call& call) {
        const std::string nick = nickOf(call);
        base::Json results = base::Json::array();
        for (const auto& operation : base::jsonArray(call.data, "list")) {
            base::Json result = operation;
            const Account* account = findAccount(base::jsonInt64(operation, "followeeId"),
                                                 base::jsonInt(operation, "followeeType"),
                                                 base::jsonString(operation, "followeeRawId"));
            if (account)
                book->set(nick, account->id, base::jsonInt(operation, "follow") != 0);
            result["code"] = account ? 0 : 1;
            results.push_back(std::move(result));
        }
        Answer answer;
        answer.data = {{"list", std::move(results)}};
        return answer;
    });
    road.setHandler("followee.outline", [listOf](const AppServerRoad::Call& call) {
        auto recommended = listOf(call, [](const Account&, bool following) { return !following; }).data["list"];
        auto hot = listOf(call, [](const Account& account, bool) { return account.followers > 20000; }).data["list"];
        // The categories' icons: drawn logos on the image server that answered.
        base::Json groups = categoriesJson();
        for (auto& group : groups)
            group["avatar"] = call.origin + "/img/logo-" +
                              std::to_string(1 + (group["id"].get<int>() + 6) % kLogoPictureCount) + ".png";
        Answer answer;
        answer.data = {{"list",
                        {{{"type", 0}, {"title", "为你推荐"}, {"list", std::move(recommended)}},
                         {{"type", 0}, {"title", "热门关注"}, {"list", std::move(hot)}},
                         {{"type", 1}, {"title", "分类"}, {"list", std::move(groups)}}}}};
        return answer;
    });
}

}  // namespace sandbox
