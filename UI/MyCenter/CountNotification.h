// The badge-count service: how many cart lines and orders of four states are new since the
// shopper last looked, how many messenger messages are unread, and three plain totals. Every
// count it sets is announced on the default notification centre, with the service as object
// and user info {"NewCount": count, "Cause": cause}.
//
// This is the part the shell's tab bar and the logic layer use: the counts, setting a count
// (updateCount), marking the cart read and isAllRead, and the cart's own count: new lines of
// the logged-out cart, or of the server cart (its normal cart and each supermarket's, asked
// one after another) that the shopper has not seen since the cart was last marked read.
// Fetching the order counts from the servers belongs to the personal centre and is not here
// yet.
//
// Contract: main thread only (counts are set and announced there). One instance, made by the
// logic layer at launch (plain creation) and kept for the life of the process.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

inline constexpr char ZDShopCartNewCount[] = "ZDShopCartNewCount";
inline constexpr char OrderNewCountUnpaid[] = "OrderNewCountUnpaid";
inline constexpr char OrderNewCountUndeliver[] = "OrderNewCountUndeliver";
inline constexpr char OrderNewCountUnconfirm[] = "OrderNewCountUnconfirm";
inline constexpr char OrderNewCountFinished[] = "OrderNewCountFinished";
inline constexpr char DoderedNewCount[] = "DoderedNewCount";
inline constexpr char ItemLikeTotalCount[] = "ItemLikeTotalCount";
inline constexpr char ShopCollectTotalCount[] = "ShopCollectTotalCount";
inline constexpr char BrandFollowTotalCount[] = "BrandFollowTotalCount";

class CountNotification final : public std::enable_shared_from_this<CountNotification> {
public:
    // The count types.
    enum Type : int32_t {
        kShopCart = 0,
        kOrderUnpaid = 1,
        kOrderUndeliver = 2,
        kOrderUnconfirm = 3,
        kOrderFinished = 4,
        kDodered = 6,
        kItemLikeTotal = 7,
        kShopCollectTotal = 8,
        kBrandFollowTotal = 9,
    };
    // The causes the callers give (carried to the notification, acted on by nobody).
    static constexpr int32_t kCauseLogin = 1;
    static constexpr int32_t kCauseReset = 2;
    static constexpr int32_t kCausePurchase = 3;
    static constexpr int32_t kCausePayment = 5;
    static constexpr int32_t kCauseMarkedRead = 6;

    // The user default that mirrors the logged-out cart count.
    static constexpr char kLocalCartNewKey[] = "LocalCartNew";

    static std::shared_ptr<CountNotification> create();

    // Stores the count as the type's value and announces it; types 5 and from 10 on do
    // nothing.
    void updateCount(int32_t count, int32_t type, int32_t cause);
    // The logged-out cart count and its stored value become 0 (the defaults are saved), and
    // the cart count 0 is announced with cause 6.
    // Logged in, the server cart's lines of the last count are remembered as seen.
    void markShopCartRead();
    // Schedules a fresh count of the type on the run loop; type 0 counts the cart's new lines
    // and announces them with the cause (a failed query announces nothing). Other types wait
    // for the personal centre.
    void getCountWithType(int32_t type, int32_t cause);
    // One more new line in the logged-out cart (kept under "LocalCartNew"), announced for
    // type 0 with cause 3.
    void addLocalShopCart();
    // Whether none of the cart, the four order states and the messenger is above 0; the
    // totals do not count.
    bool isAllRead() const;

    int32_t shopcartNew() const { return shopcartNew_; }
    int32_t orderNewUnpaid() const { return orderNewUnpaid_; }
    int32_t orderNewUnDeliver() const { return orderNewUnDeliver_; }
    int32_t orderNewUnconfirm() const { return orderNewUnconfirm_; }
    int32_t orderNewFinished() const { return orderNewFinished_; }
    int32_t doderedNew() const { return doderedNew_; }
    int32_t itemLikeTotal() const { return itemLikeTotal_; }
    int32_t shopCollectTotal() const { return shopCollectTotal_; }
    int32_t brandFollowTotal() const { return brandFollowTotal_; }
    int32_t localShopCartNew() const { return localShopCartNew_; }

private:
    class CartCounter;
    CountNotification() = default;
    void countShopCart(int32_t cause);
    void shopCartCounted(std::vector<std::string> cartIds, int32_t cause);
    // notifyCtrls: stores and posts.
    void notifyCtrls(int32_t type, int32_t count, int32_t cause);

    std::shared_ptr<CartCounter> cartCounter_;
    std::set<std::string> seenCartIds_;
    std::vector<std::string> lastCartIds_;
    int32_t shopcartNew_ = 0;
    int32_t orderNewUnpaid_ = 0;
    int32_t orderNewUnDeliver_ = 0;
    int32_t orderNewUnconfirm_ = 0;
    int32_t orderNewFinished_ = 0;
    int32_t doderedNew_ = 0;
    int32_t itemLikeTotal_ = 0;
    int32_t shopCollectTotal_ = 0;
    int32_t brandFollowTotal_ = 0;
    int32_t localShopCartNew_ = 0;
};
