// The cart of a shopper who is not logged in, kept on the device only, in two property lists
// of the Library folder: "locationBagFile.plist" (normal cart) and
// "locationBagFile_market.plist" (supermarket cart); a line's isMarket picks its file. Each
// file is an array of groups {"groupId", "groupTitle", "groupType", "items": [lines]}; a line
// keeps its ids and texts as strings, "quanity" (so spelt) as an integer, its prices as reals
// in hundredths, "additionalDisplayPart" as a dictionary and "isMarket" as a boolean.
//
// Contract: main thread only. Nothing is cached: every operation reads the whole file, changes
// it and writes it back atomically, answering whether the write succeeded. A missing or
// unreadable file reads as an empty cart. A line is known within its group by its item and SKU
// ids, a group within its file by its id. The capacity (50 lines per file) is the caller's
// check. The first sharedManager() moves the lines of the older "locationShopCartFile.plist"
// into the normal cart, adding to what it holds, and only then removes the older file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Logic/Engine/KVBagGroup.h"
#include "base/Json.h"

class ZOZEQueryCartListSectionEX;

class ZDLocalBagManager final {
public:
    static constexpr char kNormalFile[] = "locationBagFile.plist";
    static constexpr char kMarketFile[] = "locationBagFile_market.plist";
    static constexpr char kOldFile[] = "locationShopCartFile.plist";

    // The one store; made (and the older file migrated) on first use.
    static std::shared_ptr<ZDLocalBagManager> sharedManager();
    static int getNormalCartCapacity() { return 50; }
    static int getSupermarketCartCapacity() { return 50; }
    // The cart id of a line the purchase sheet makes: "<item id>:<SKU id>", so that no two
    // pairs of ids share one (written one after the other, 12 and 345 would meet 123 and 45).
    static std::string localCartId(const std::string& itemId, const std::string& skuId);
    // <libDir>/<name>.
    static std::string filePath(const std::string& name);

    std::vector<std::shared_ptr<KVBagGroup>> getBagArray() const;
    std::vector<std::shared_ptr<KVBagGroup>> getDarevMarketBagArray() const;
    std::vector<std::shared_ptr<KVBagGroup>> getBagArrayFromFile(const std::string& name) const;
    // Lines, not units.
    int getBagCount() const;
    int getDarevMarketBagCount() const;

    // Adds the line to the group of the same id (a new group goes last). The same item and
    // SKU merge into one line, moved to the front of its group: the quantities add up when the
    // extra display texts (the services) are equal, else the added line's quantity and texts
    // replace the stored ones; either way the line takes the added one's title, prices,
    // services, delivery area and stock. The group touched moves to the front of the file.
    bool add2Bag(const KVBagGroupInfo& group, const KVBagGroupItem& item);
    // Sets the line's quantity and total (quantity times the stored unit price) and moves it
    // and its group to the front. False, with nothing written, when the file is missing.
    bool updateBag(const KVBagGroupInfo& group, const KVBagGroupItem& item, int quantity);
    // Removes the line; its group moves to the front, or goes when it has no line left.
    // False, with nothing written, when the file is missing.
    bool deleteBag(const KVBagGroupInfo& group, const KVBagGroupItem& item);
    // Removes both files.
    void clearShopBag();

    static base::Json createGroupDic(const KVBagGroupInfo& group, const KVBagGroupItem& item);
    static base::Json createItemDic(const KVBagGroupItem& item);
    static std::shared_ptr<KVBagGroupInfo> createGroupInfo(const base::Json& groupDic);
    // A line without "cartId" gets a new random one.
    static std::shared_ptr<KVBagGroupItem> createBagGroupItem(const base::Json& itemDic);
    // The older file's sections (none when it is missing or unreadable).
    std::vector<std::shared_ptr<ZOZEQueryCartListSectionEX>> getLocationShopCart() const;
    // Moves the older file's lines into the normal cart (see the header comment).
    void transferCart();

private:
    static std::string fileFor(const KVBagGroupItem& item);
};
