// The rating apis ("rate.*"): each catalogue item has a few reviews made from its id, and a
// shopper's submitted ratings join them (newest first) for as long as the sandbox runs. An
// order is named by its id alone: its sub-orders are catalogue items chosen from that id, so
// any positive order id can be rated, once.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "sandbox/AppServerApis.h"

#include "base/JsonRead.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace rate_apis {

using Answer = AppServerRoad::Answer;
using Call = AppServerRoad::Call;

struct Review {
    uint32_t id = 0;
    std::string nick;
    int score = 5;  // 1 to 5
    std::string text;
    std::string date;  // "yyyy-MM-dd HH:mm:ss"
    std::string sku;
};

// The seller attributes a rating scores, by key.
struct Attribute {
    int key;
    const char* name;
};
constexpr Attribute kAttributes[] = {{1, "宝贝与描述相符"}, {2, "卖家的服务态度"}, {3, "卖家发货的速度"}};

constexpr const char* kSampleTexts[] = {"质量很好，和描述一致", "物流很快，包装完好", "性价比高，推荐购买",
                                        "颜色比图片略深，总体满意", "第二次购买了，一如既往的好"};
constexpr const char* kSampleNicks[] = {"小***鱼", "t***3", "阿***心", "木***子", "晴***川"};
constexpr const char* kTags[] = {"质量好", "物流快", "性价比高", "包装好", "颜色正"};

class Ratings {
public:
    explicit Ratings(const GatewayRoad& sessions) : sessions_(sessions) {}

    Answer dsrInfo(const Call& call) {
        std::lock_guard guard(lock_);
        std::vector<const CatalogueItem*> items;
        if (!scope(call, items)) return Answer::refused("缺少参数", AppServerRoad::kBadRequest);
        if (items.empty()) return Answer::refused("商品不存在");
        uint32_t total = 0, sum = 0;
        for (const CatalogueItem* item : items)
            for (const Review& review : reviewsOf(*item)) {
                ++total;
                sum += review.score;
            }
        Answer answer;
        answer.data["gradeAvg"] = total ? static_cast<double>(sum) / total : 0.0;
        answer.data["rateTotal"] = total;
        return answer;
    }
    Answer tags(const Call& call) {
        std::lock_guard guard(lock_);
        std::vector<const CatalogueItem*> items;
        if (!scope(call, items)) return Answer::refused("缺少参数", AppServerRoad::kBadRequest);
        if (items.empty()) return Answer::refused("商品不存在");
        uint32_t total = 0;
        for (const CatalogueItem* item : items) total += static_cast<uint32_t>(reviewsOf(*item).size());
        Answer answer;
        answer.data["rateSum"] = total;
        answer.data["tagClouds"] = base::Json::array();
        for (size_t at = 0; at < std::size(kTags); ++at)
            answer.data["tagClouds"].push_back(
                {{"count", total / (at + 1)}, {"id", 620 + at}, {"posi", at % 2 ? -1 : 1}, {"tag", kTags[at]}});
        return answer;
    }
    // Pages count from 1; "pageNum" is the page, "pageSize" its length (10 when not given).
    Answer rates(const Call& call) {
        std::lock_guard guard(lock_);
        if (!base::hasKey(call.data, "itemId") || !base::hasKey(call.data, "sellerId"))
            return Answer::refused("缺少参数", AppServerRoad::kBadRequest);
        const CatalogueItem* item = Catalogue::shared().item(base::jsonInt64(call.data, "itemId"));
        // The seller is named by the seller's user id (as the item detail gives it) or, as the
        // rate records carry it, by the shop's id.
        const int64_t sellerId = base::jsonInt64(call.data, "sellerId");
        const CatalogueShop* shop = item ? Catalogue::shared().shop(item->shopId) : nullptr;
        if (!item || (item->shopId != sellerId && !(shop && shop->sellerId() == sellerId)))
            return Answer::refused("商品不存在");
        const std::vector<Review> reviews = reviewsOf(*item);
        const int size = base::jsonInt(call.data, "pageSize") > 0 ? base::jsonInt(call.data, "pageSize") : 10;
        const int page = std::max(1, base::jsonInt(call.data, "pageNum"));
        const int lastPage = std::max<int>(1, (static_cast<int>(reviews.size()) + size - 1) / size);
        Answer answer;
        answer.data = {{"showChooseTopic", false}, {"totalCount", reviews.size()}, {"lastPage", lastPage},
                       {"currPage", page}, {"rateList", base::Json::array()}};
        const PageSpan span = pageSpan(reviews.size(), page, size);
        for (size_t at = span.first; at < span.end; ++at) {
            const Review& review = reviews[at];
            base::Json rate = {{"id", review.id}, {"auctionSku", review.sku}, {"cmsSource", "darev"},
                               {"displayRatePic", ""}, {"displayRateSum", creditOf(review)},
                               {"displayUserLink", ""}, {"displayUserNick", review.nick},
                               {"displayUserNumId", review.id % 100000}, {"dsr", review.score},
                               {"rateContent", review.text}, {"rateDate", review.date},
                               {"reply", review.score < 4 ? "感谢您的反馈，我们会改进" : ""},
                               {"darevSweetLevel", review.id % 6}, {"darevSweetPic", ""}};
            if (review.id % 4 == 0)
                rate["appendComment"] = {{"commentId", review.id + 1}, {"commentTime", review.date},
                                         {"content", "用了一段时间，依然很好"}, {"days", 15}, {"reply", ""}};
            answer.data["rateList"].push_back(rate);
        }
        return answer;
    }
    Answer enable(const Call& call) {
        std::lock_guard guard(lock_);
        const int64_t order = base::jsonInt64(call.data, "id");
        if (order <= 0) return Answer::refused("订单号无效", AppServerRoad::kBadRequest);
        Answer answer;
        answer.data["can"] = rated_.count(order) ? "false" : "true";
        return answer;
    }
    Answer subOrders(const Call& call) {
        std::lock_guard guard(lock_);
        if (!base::hasKey(call.data, "id") || !call.data["id"].is_number_integer())
            return Answer::refused("订单号无效", AppServerRoad::kBadRequest);
        const int64_t order = base::jsonInt64(call.data, "id");
        if (order <= 0) return Answer::refused("订单号无效", AppServerRoad::kBadRequest);
        if (rated_.count(order)) return Answer::refused("该订单已评价");
        const std::string nick = nickOf(call);
        Answer answer;
        answer.data["list"] = base::Json::array();
        for (const auto& [subOrder, item] : subOrdersOf(order)) {
            const CatalogueShop* shop = Catalogue::shared().shop(item->shopId);
            answer.data["list"].push_back({{"bizOrderId", subOrder}, {"auctionId", item->id},
                                           {"sellerId", item->shopId}, {"buyerId", buyerIdOf(nick)},
                                           {"buyAmount", 1}, {"endTime", 1400000000000LL + order % 1000000},
                                           {"auctionTitle", item->title},
                                           {"sellerNick", shop ? shop->nick : ""}, {"buyerNick", nick},
                                           {"auctionPicUrl", call.origin + item->picture}});
        }
        answer.data["dsr"] = base::Json::array();
        for (const Attribute& attribute : kAttributes)
            answer.data["dsr"].push_back({{"attrName", attribute.name}, {"attrValue", 5}, {"key", attribute.key}});
        answer.data["anony"] = 0;
        return answer;
    }
    // Checks the whole rating before any of it is kept.
    Answer submit(const Call& call) {
        std::lock_guard guard(lock_);
        const int64_t order = base::jsonInt64(call.data, "mainOrderId");
        const base::Json& list = base::jsonArray(call.data, "list");
        const base::Json& dsr = base::jsonArray(call.data, "dsr");
        if (order <= 0 || !base::hasKey(call.data, "ratedUid") || list.empty())
            return Answer::refused("缺少参数", AppServerRoad::kBadRequest);
        if (rated_.count(order)) return Answer::refused("该订单已评价");
        const auto subOrders = subOrdersOf(order);
        std::vector<std::pair<const CatalogueItem*, Review>> kept;
        for (const base::Json& rating : list) {
            const int64_t subOrder = base::jsonInt64(rating, "bizOrderId");
            const int score = base::jsonInt(rating, "match");
            auto found = subOrders.find(subOrder);
            if (found == subOrders.end() || found->second->id != base::jsonInt64(rating, "auctionId"))
                return Answer::refused("子订单不属于该订单");
            if (score < 1 || score > 5) return Answer::refused("评分无效", AppServerRoad::kBadRequest);
            Review review;
            review.id = ++lastReviewId_;
            review.score = score;
            review.text = base::jsonString(rating, "txt");
            if (review.text.empty()) review.text = "好评！";
            review.nick = base::jsonInt(call.data, "anony") == 1 ? "匿名" : maskedNick(nickOf(call));
            review.date = "2014-06-18 12:00:00";
            kept.emplace_back(found->second, review);
        }
        for (const base::Json& attribute : dsr) {
            const int key = base::jsonInt(attribute, "key");
            const int value = base::jsonInt(attribute, "attrValue");
            const bool known = std::any_of(std::begin(kAttributes), std::end(kAttributes),
                                           [key](const Attribute& a) { return a.key == key; });
            if (!known || value < 1 || value > 5) return Answer::refused("店铺评分无效", AppServerRoad::kBadRequest);
        }
        rated_.insert(order);
        for (auto& [item, review] : kept) submitted_[item->id].insert(submitted_[item->id].begin(), review);
        return Answer{};
    }

private:
    // The items asked about: the item named by "itemId", else every item of "sellerId". False
    // when the call names neither.
    static bool scope(const Call& call, std::vector<const CatalogueItem*>& items) {
        const bool byItem = base::hasKey(call.data, "itemId"), bySeller = base::hasKey(call.data, "sellerId");
        if (!byItem && !bySeller) return false;
        for (const CatalogueItem& item : Catalogue::shared().items) {
            if (byItem ? item.id == base::jsonInt64(call.data, "itemId")
                       : item.shopId == base::jsonInt64(call.data, "sellerId"))
                items.push_back(&item);
        }
        return true;
    }
    // One or two catalogue items chosen from the order id, under sub-order ids made from it.
    static std::map<int64_t, const CatalogueItem*> subOrdersOf(int64_t order) {
        const auto& items = Catalogue::shared().items;
        std::map<int64_t, const CatalogueItem*> subOrders;
        if (items.empty()) return subOrders;
        const size_t count = 1 + order % 2;
        for (size_t k = 0; k < count; ++k)
            subOrders[order * 10 + static_cast<int64_t>(k) + 1] = &items[(order + k * 31) % items.size()];
        return subOrders;
    }
    // A reviewer's credit score, spread over the credit levels (hearts to crowns).
    static uint32_t creditOf(const Review& review) {
        static constexpr uint32_t kCredits[] = {2, 8, 35, 120, 251, 800, 4000, 15000, 60000, 300000, 3000000, 12000000};
        return kCredits[review.id % std::size(kCredits)];
    }
    std::vector<Review> reviewsOf(const CatalogueItem& item) const {
        std::vector<Review> reviews;
        if (auto found = submitted_.find(item.id); found != submitted_.end()) reviews = found->second;
        // Every fifth item is much reviewed: its reviews run over several pages.
        const int64_t samples = item.id % 5 == 0 ? 45 : 2 + item.id % 7;
        for (int64_t k = 0; k < samples; ++k) {
            Review review;
            review.id = static_cast<uint32_t>(item.id % 100000 * 100 + k);
            review.nick = kSampleNicks[(item.id + k) % std::size(kSampleNicks)];
            review.score = 3 + static_cast<int>((item.id + k) % 3);
            review.text = kSampleTexts[(item.id * 3 + k) % std::size(kSampleTexts)];
            review.date = "2014-05-" + std::to_string(10 + k % 19) + " 10:00:00";
            if (!item.skus.empty()) review.sku = item.skus[k % item.skus.size()].path;
            reviews.push_back(review);
        }
        return reviews;
    }
    static int64_t buyerIdOf(const std::string& nick) {
        return 6000000000LL + static_cast<int64_t>(std::hash<std::string>{}(nick) % 1000000);
    }
    static std::string maskedNick(const std::string& nick) {
        if (nick.empty()) return "***";
        return nick.substr(0, 1) + "***" + nick.substr(nick.size() - 1);
    }
    std::string nickOf(const Call& call) const {
        return callerNick(call, sessions_);
    }

    const GatewayRoad& sessions_;
    std::mutex lock_;
    std::set<int64_t> rated_;
    std::map<int64_t, std::vector<Review>> submitted_;  // item id -> newest first
    uint32_t lastReviewId_ = 900000000;
};

}  // namespace rate_apis

void installRateApis(AppServerRoad& road, const GatewayRoad& sessions) {
    using rate_apis::Ratings;
    auto ratings = std::make_shared<Ratings>(sessions);
    using Method = AppServerRoad::Answer (Ratings::*)(const AppServerRoad::Call&);
    struct Api {
        const char* name;
        Method method;
        bool needsSession;
    };
    const Api table[] = {
        {"rate.dsrInfo", &Ratings::dsrInfo, false},    {"rate.getTags", &Ratings::tags, false},
        {"rate.getRates", &Ratings::rates, false},     {"rate.enable", &Ratings::enable, true},
        {"rate.subOrderList", &Ratings::subOrders, true}, {"rate.submit", &Ratings::submit, true},
    };
    for (const Api& api : table) {
        if (api.needsSession) road.requireSession(api.name);
        road.setHandler(api.name, [ratings, method = api.method](const AppServerRoad::Call& call) {
            return ((*ratings).*method)(call);
        });
    }
}

}  // namespace sandbox
