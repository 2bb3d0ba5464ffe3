#include "Logic/Database/ZDLocalBagManager.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Gateway/KVCartItemEXV2.h"
#include "Logic/Gateway/KVUser.h"
#include "Logic/Gateway/ZOZEQueryCartListSectionEX.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Plist.h"
#include "base/Random.h"
#include "base/SharedInstance.h"

namespace local_bag {

base::SharedInstance<ZDLocalBagManager>& sharedSlot() {
    static auto* slot = new base::SharedInstance<ZDLocalBagManager>();
    return *slot;
}

// The older file while it is being moved: a start that finds it finishes the move.
constexpr char kMigratingSuffix[] = ".migrating";

// The file's groups; nullopt when it is missing or is not an array.
std::optional<base::Json> readGroups(const std::string& name) {
    auto content = base::Plist::readFile(ZDLocalBagManager::filePath(name));
    if (!content || !content->is_array()) return std::nullopt;
    return content;
}

bool writeGroups(const std::string& name, const base::Json& groups) {
    return base::Plist::writeFile(ZDLocalBagManager::filePath(name), groups);
}

// The shortest decimal text of a number (1250.0 gives "1250").
std::string shortestText(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : "0";
}

double number(const std::string& text) { return base::doubleValue(base::Json(text)); }

std::string text(const base::Json& dictionary, const char* key) { return base::jsonString(dictionary, key); }

bool sameLine(const base::Json& line, const std::string& itemId, const std::string& skuId) {
    return text(line, "itemId") == itemId && text(line, "skuId") == skuId;
}

// The index of the first group with the id; -1 when there is none.
long findGroup(const base::Json& groups, const std::string& groupId) {
    for (size_t at = 0; at < groups.size(); ++at)
        if (text(groups[at], "groupId") == groupId) return static_cast<long>(at);
    return -1;
}

long findLine(const base::Json& lines, const std::string& itemId, const std::string& skuId) {
    for (size_t at = 0; at < lines.size(); ++at)
        if (sameLine(lines[at], itemId, skuId)) return static_cast<long>(at);
    return -1;
}

void moveToFront(base::Json& array, long at) {
    if (at <= 0) return;
    base::Json moved = std::move(array[static_cast<size_t>(at)]);
    array.erase(static_cast<size_t>(at));
    array.insert(array.begin(), std::move(moved));
}

base::Json& itemsOf(base::Json& group) {
    if (!group.contains("items") || !group["items"].is_array()) group["items"] = base::Json::array();
    return group["items"];
}

}  // namespace local_bag

std::shared_ptr<ZDLocalBagManager> ZDLocalBagManager::sharedManager() {
    return local_bag::sharedSlot().get([] {
        auto manager = std::make_shared<ZDLocalBagManager>();
        manager->transferCart();
        return manager;
    });
}

void resetZDLocalBagManagerForTesting() { local_bag::sharedSlot().resetForTesting(); }

std::string ZDLocalBagManager::localCartId(const std::string& itemId, const std::string& skuId) {
    return itemId + ":" + skuId;
}

std::string ZDLocalBagManager::filePath(const std::string& name) {
    return base::appendPath(ZDProjectConfiguration::libDir(), name);
}

std::string ZDLocalBagManager::fileFor(const KVBagGroupItem& item) { return item.isMarket() ? kMarketFile : kNormalFile; }

std::vector<std::shared_ptr<KVBagGroup>> ZDLocalBagManager::getBagArray() const {
    return getBagArrayFromFile(kNormalFile);
}

std::vector<std::shared_ptr<KVBagGroup>> ZDLocalBagManager::getDarevMarketBagArray() const {
    return getBagArrayFromFile(kMarketFile);
}

std::vector<std::shared_ptr<KVBagGroup>> ZDLocalBagManager::getBagArrayFromFile(const std::string& name) const {
    std::vector<std::shared_ptr<KVBagGroup>> groups;
    auto content = local_bag::readGroups(name);
    if (!content) return groups;
    for (const base::Json& groupDic : *content) {
        if (!groupDic.is_object()) continue;
        auto group = KVModel::model<KVBagGroup>();
        group->groupInfo = createGroupInfo(groupDic);
        for (const base::Json& itemDic : base::jsonArray(groupDic, "items"))
            if (itemDic.is_object()) group->itemList.push_back(createBagGroupItem(itemDic));
        groups.push_back(std::move(group));
    }
    return groups;
}

int ZDLocalBagManager::getBagCount() const {
    int count = 0;
    for (const auto& group : getBagArray()) count += static_cast<int>(group->itemList.size());
    return count;
}

int ZDLocalBagManager::getDarevMarketBagCount() const {
    int count = 0;
    for (const auto& group : getDarevMarketBagArray()) count += static_cast<int>(group->itemList.size());
    return count;
}

bool ZDLocalBagManager::add2Bag(const KVBagGroupInfo& group, const KVBagGroupItem& item) {
    using namespace local_bag;
    const std::string name = fileFor(item);
    auto content = readGroups(name);
    if (!content) return writeGroups(name, base::Json::array({createGroupDic(group, item)}));
    base::Json& groups = *content;
    const long groupAt = findGroup(groups, group.groupId);
    if (groupAt < 0) {
        groups.push_back(createGroupDic(group, item));
        return writeGroups(name, groups);
    }
    base::Json& lines = itemsOf(groups[static_cast<size_t>(groupAt)]);
    const long lineAt = findLine(lines, item.itemId(), item.skuId());
    if (lineAt < 0) {
        lines.push_back(createItemDic(item));
    } else {
        base::Json line = lines[static_cast<size_t>(lineAt)];
        const base::Json& stored = line.contains("additionalDisplayPart") ? line["additionalDisplayPart"] : base::Json();
        const bool sameServices = item.additionalDisplayPart.is_object() && stored.is_object() &&
                                  base::dumpJson(stored) == base::dumpJson(item.additionalDisplayPart);
        int quantity = item.quantity();
        if (sameServices) {
            quantity += base::jsonInt(line, "quanity");
        } else {
            line["additionalDisplayPart"] =
                item.additionalDisplayPart.is_object() ? item.additionalDisplayPart : base::Json::object();
        }
        line["quanity"] = quantity;
        if (!item.title().empty()) line["title"] = item.title();
        const base::Json added = createItemDic(item);
        for (const char* key : {"unitPrice", "originalPrice", "descendPrice"}) line[key] = added[key];
        // One line orders one set of services for one area: those of the line just added.
        for (const char* key : {"serviceId", "divisionCode", "maxQuantity"}) line[key] = added[key];
        line["totalPrice"] = added["unitPrice"].get<double>() * quantity;
        lines[static_cast<size_t>(lineAt)] = std::move(line);
        moveToFront(lines, lineAt);
    }
    moveToFront(groups, groupAt);
    return writeGroups(name, groups);
}

bool ZDLocalBagManager::updateBag(const KVBagGroupInfo& group, const KVBagGroupItem& item, int quantity) {
    using namespace local_bag;
    const std::string name = fileFor(item);
    auto content = readGroups(name);
    if (!content) return false;
    base::Json& groups = *content;
    const long groupAt = findGroup(groups, group.groupId);
    if (groupAt >= 0) {
        base::Json& lines = itemsOf(groups[static_cast<size_t>(groupAt)]);
        const long lineAt = findLine(lines, item.itemId(), item.skuId());
        if (lineAt >= 0) {
            base::Json& line = lines[static_cast<size_t>(lineAt)];
            line["quanity"] = quantity;
            line["totalPrice"] = base::jsonDouble(line, "unitPrice") * quantity;
            moveToFront(lines, lineAt);
        }
        moveToFront(groups, groupAt);
    }
    return writeGroups(name, groups);
}

bool ZDLocalBagManager::deleteBag(const KVBagGroupInfo& group, const KVBagGroupItem& item) {
    using namespace local_bag;
    const std::string name = fileFor(item);
    auto content = readGroups(name);
    if (!content) return false;
    base::Json& groups = *content;
    const long groupAt = findGroup(groups, group.groupId);
    if (groupAt >= 0) {
        base::Json taken = std::move(groups[static_cast<size_t>(groupAt)]);
        groups.erase(static_cast<size_t>(groupAt));
        base::Json& lines = itemsOf(taken);
        const long lineAt = findLine(lines, item.itemId(), item.skuId());
        if (lineAt >= 0) lines.erase(static_cast<size_t>(lineAt));
        if (!lines.empty()) groups.insert(groups.begin(), std::move(taken));
    }
    return writeGroups(name, groups);
}

void ZDLocalBagManager::clearShopBag() {
    base::removeItem(filePath(kMarketFile));
    base::removeItem(filePath(kNormalFile));
}

base::Json ZDLocalBagManager::createGroupDic(const KVBagGroupInfo& group, const KVBagGroupItem& item) {
    return {{"groupId", group.groupId},
            {"groupTitle", group.groupTitle},
            {"groupType", group.groupType},
            {"items", base::Json::array({createItemDic(item)})}};
}

base::Json ZDLocalBagManager::createItemDic(const KVBagGroupItem& item) {
    using local_bag::number;
    return {{"itemId", item.itemId()},
            {"title", item.title()},
            {"picUrl", item.picUrl()},
            {"skuId", item.skuId()},
            {"skuInfo", item.skuInfoString()},
            {"serviceId", item.serviceId()},
            {"divisionCode", item.divisionCode()},
            {"quanity", item.quantity()},
            {"unitPrice", number(item.price->unitPrice)},
            {"totalPrice", number(item.price->tprice)},
            {"originalPrice", number(item.price->originalPrice)},
            {"descendPrice", number(item.price->descendPrice)},
            {"unionId", item.unionId()},
            {"sellerId", item.sellerId()},
            {"cartId", item.cartId()},
            {"maxQuantity", item.maxQuantity()},
            {"additionalDisplayPart",
             item.additionalDisplayPart.is_object() ? item.additionalDisplayPart : base::Json::object()},
            {"isMarket", item.isMarket()}};
}

std::shared_ptr<KVBagGroupInfo> ZDLocalBagManager::createGroupInfo(const base::Json& groupDic) {
    auto info = KVModel::model<KVBagGroupInfo>();
    info->groupId = local_bag::text(groupDic, "groupId");
    info->groupTitle = local_bag::text(groupDic, "groupTitle");
    info->groupType = local_bag::text(groupDic, "groupType");
    return info;
}

std::shared_ptr<KVBagGroupItem> ZDLocalBagManager::createBagGroupItem(const base::Json& itemDic) {
    using local_bag::text;
    auto item = KVModel::model<KVBagGroupItem>();
    auto& display = *item->itemDisplayPart;
    display.title = text(itemDic, "title");
    display.pic = text(itemDic, "picUrl");
    display.skuInfo = text(itemDic, "skuInfo");
    display.quantity = base::jsonInt(itemDic, "quanity");

    auto& price = *item->price;
    price.unitPrice = local_bag::shortestText(base::jsonDouble(itemDic, "unitPrice"));
    price.originalPrice = local_bag::shortestText(base::jsonDouble(itemDic, "originalPrice"));
    price.descendPrice = local_bag::shortestText(base::jsonDouble(itemDic, "descendPrice"));
    price.tprice = local_bag::shortestText(base::jsonDouble(itemDic, "totalPrice"));

    auto& hidden = *item->itemHiddenPart;
    hidden.itemId = text(itemDic, "itemId");
    hidden.skuId = text(itemDic, "skuId");
    hidden.serviceId = text(itemDic, "serviceId");
    hidden.divisionCode = text(itemDic, "divisionCode");
    hidden.unionId = text(itemDic, "unionId");
    hidden.maxQuantity = text(itemDic, "maxQuantity");
    hidden.cartId = base::hasKey(itemDic, "cartId") ? text(itemDic, "cartId") : base::Random::uuidString();
    hidden.isMarket = base::jsonBool(itemDic, "isMarket");
    hidden.amount->now = display.quantity;
    hidden.amount->max = base::intValue(base::Json(hidden.maxQuantity));
    hidden.amount->multiple = 1;

    const base::Json& extra = base::jsonObject(itemDic, "additionalDisplayPart");
    if (base::hasKey(itemDic, "additionalDisplayPart")) item->additionalDisplayPart = extra;
    item->shop->sellerId = text(itemDic, "sellerId");
    return item;
}

std::vector<std::shared_ptr<ZOZEQueryCartListSectionEX>> ZDLocalBagManager::getLocationShopCart() const {
    std::vector<std::shared_ptr<ZOZEQueryCartListSectionEX>> sections;
    for (const char* suffix : {"", local_bag::kMigratingSuffix}) {
        auto content = base::Plist::readFile(filePath(std::string(kOldFile) + suffix));
        if (!content || !content->is_array()) continue;
        for (const base::Json& sectionDic : *content) {
            if (!sectionDic.is_object()) continue;
            auto section = std::make_shared<ZOZEQueryCartListSectionEX>();
            section->shopOwner = KVModel::modelWithJSON<KVUser>(base::jsonObject(sectionDic, "owner"));
            for (const base::Json& itemDic : base::jsonArray(sectionDic, "items")) {
                if (!itemDic.is_object()) continue;
                auto line = KVModel::modelWithJSON<KVCartItemEXV2>(itemDic);
                if (!line) continue;
                line->cartItemDisplayPart = nullptr;
                line->cartItemHiddenPart = nullptr;
                section->cartItems.push_back(std::move(line));
            }
            sections.push_back(std::move(section));
        }
    }
    return sections;
}

void ZDLocalBagManager::transferCart() {
    const std::string old = filePath(kOldFile);
    const std::string migrating = old + local_bag::kMigratingSuffix;
    // The older file is set aside first, so that a failure to remove it can never bring its
    // lines back at a later start.
    if (base::fileExists(old) && !base::fileExists(migrating) && !base::moveItem(old, migrating)) return;
    if (!base::fileExists(migrating)) return;
    const auto sections = getLocationShopCart();
    if (sections.empty()) {
        base::moveItem(migrating, old);
        return;
    }
    base::Json groups = local_bag::readGroups(kNormalFile).value_or(base::Json::array());
    for (const auto& section : sections) {
        auto info = KVModel::model<KVBagGroupInfo>();
        info->groupId = section->shopOwner->uid;
        info->groupTitle = section->shopOwner->nick;
        base::Json converted = base::Json::array();
        for (const auto& line : section->cartItems) {
            auto item = KVModel::model<KVBagGroupItem>();
            item->itemDisplayPart->title = line->title.value_or("");
            item->itemDisplayPart->pic = line->pic.value_or("");
            item->itemDisplayPart->skuInfo = line->skuInfo.value_or("");
            item->itemDisplayPart->quantity = static_cast<int>(line->quantity);
            item->itemHiddenPart->itemId = line->itemId.value_or("");
            item->itemHiddenPart->skuId = line->skuId.value_or("");
            item->itemHiddenPart->unionId = line->unionId.value_or("");
            item->itemHiddenPart->cartId =
                line->cartId && !line->cartId->empty() ? *line->cartId : base::Random::uuidString();
            // The older line's price is in hundredths for the whole line; the file keeps the
            // unit price in hundredths.
            const int64_t whole = base::int64Value(base::Json(line->promPrice.value_or("0")));
            const int64_t unit = line->quantity > 0 ? whole / line->quantity : whole;
            item->price->unitPrice = std::to_string(unit);
            item->price->tprice = std::to_string(unit * line->quantity);
            item->shop->sellerId = base::stringValue(section->shopOwner->user_id);
            converted.push_back(createItemDic(*item));
        }
        // What the current cart holds stays: a group adds the lines it lacks, a new group goes last.
        const long at = local_bag::findGroup(groups, info->groupId);
        if (at < 0) {
            groups.push_back({{"groupId", info->groupId}, {"groupTitle", info->groupTitle}, {"groupType", ""},
                              {"items", converted}});
            continue;
        }
        base::Json& lines = local_bag::itemsOf(groups[static_cast<size_t>(at)]);
        for (base::Json& line : converted)
            if (local_bag::findLine(lines, local_bag::text(line, "itemId"), local_bag::text(line, "skuId")) < 0)
                lines.push_back(std::move(line));
    }
    if (local_bag::writeGroups(kNormalFile, groups)) base::removeItem(migrating);
}
