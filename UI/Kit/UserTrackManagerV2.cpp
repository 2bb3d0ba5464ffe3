#include "UI/Kit/UserTrackManagerV2.h"

#include <vector>

#include "Assist/ZDConfig.h"
#include "Logic/Database/UserTrackRecordEntity.h"
#include "Logic/Database/ZDSQLiteDatabase.h"
#include "Logic/Database/ZDSQLiteHelper.h"
#include "Logic/Database/ZDSQLiteQuery.h"
#include "UI/TestingReset.h"
#include "base/AppLog.h"
#include "base/SharedInstance.h"
#include "base/StringUtil.h"
#include "base/TextEncoding.h"

namespace {

constexpr char kFindRowCondition[] = "itemID=? and skuID=?";

std::string joinPieces(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

std::string replaceChar(const std::string& text, char from, const std::string& to) {
    std::string out;
    for (char c : text) {
        if (c == from)
            out += to;
        else
            out += c;
    }
    return out;
}

std::optional<std::vector<std::shared_ptr<UserTrackRecordEntity>>> findRows(ZDSQLiteDatabase& db,
                                                                            const std::string& itemID,
                                                                            const std::string& skuID) {
    ZDSQLiteQuery query;
    query.entityName = "UserTrackRecordEntity";
    query.conditionFormat = kFindRowCondition;
    return db.queryEntities<UserTrackRecordEntity>(query, {itemID, skuID});
}

}  // namespace

UserTrackManagerV2::UserTrackManagerV2()
    : db(ZDSQLiteHelper::sharedDB()), utsid(UT::utsid().value_or("")) {}

namespace {
base::SharedInstance<UserTrackManagerV2>& sharedUserTrackManagerV2() {
    static auto* slot = new base::SharedInstance<UserTrackManagerV2>();
    return *slot;
}
}  // namespace

std::shared_ptr<UserTrackManagerV2> UserTrackManagerV2::sharedInstance() {
    return sharedUserTrackManagerV2().get([] { return std::shared_ptr<UserTrackManagerV2>(new UserTrackManagerV2()); });
}

void resetUserTrackManagerV2ForTesting() { sharedUserTrackManagerV2().resetForTesting(); }

void UserTrackManagerV2::setupUserTrack() {
    UT::preInit();
    UT::setKey(ZDConfig::stringValue("ZP_APP_KEY"), ZDConfig::stringValue("ZP_APP_SECRET"));
    UT::setChannel(ZDConfig::stringValue("ZP_TTID"));
    UT::turnOffLogFriendly();
    if (ZDConfig::boolValue("ZC_DEBUG"))
        UT::turnOnDebug();
    UT::turnOnGlobalNavigationTrack();
    UT::bindPageName(ZDConfig::dictionaryValue("ZC_USER_TRACK_MAPLIST").value_or(base::Json::object()));
    UT::init();
}

void UserTrackManagerV2::updatePageProperties(const std::shared_ptr<UserTrackRecordV2>& record, const UTPage& page) {
    if (!record || record->listType.empty() || record->listType == "0")
        return;
    UT::updatePageProperties(page, record->convertToDictionary());
}

void UserTrackManagerV2::updateShopPageProperty(const std::shared_ptr<UserTrackRecordV2>& record,
                                                const UTPage& page) {
    base::Json properties = base::Json::object();
    if (record) {
        auto shop = record->midParam.find("shop_id");
        if (shop != record->midParam.end() && !shop->second.empty())
            properties["shop_id"] = shop->second;
    }
    UT::updatePageProperties(page, properties);
}

void UserTrackManagerV2::ctrlClicked(const UT::Text& controlName, const UTPage& page) {
    UT::ctrlClickedOnPage(controlName, page);
}

void UserTrackManagerV2::ctrlClicked(const UT::Text& controlName, const UTPage& page, const base::Json& args) {
    UT::ctrlClickedOnPage(controlName, page, args);
}

void UserTrackManagerV2::sendActionRecordtoUserTrack(const std::shared_ptr<UserTrackRecordV2>& record,
                                                     const std::string& action, const std::string& objectType,
                                                     const std::string& objectID, const UT::Text& controlName,
                                                     const UTPage& page) {
    auto copy = record ? record->copy() : std::make_shared<UserTrackRecordV2>();
    copy->action = action;
    copy->objectType = objectType;
    copy->objectID = objectID;
    UT::ctrlClickedOnPage(controlName, page, copy->convertToDictionary());
}

std::optional<std::string> UserTrackManagerV2::formatShareUrlForBackflow(const std::string& url,
                                                                         const std::string& scene, int shareType) {
    if (url.empty())
        return std::nullopt;
    return sharedInstance()->urlForBackflow(url, scene, shareToWithShareType(shareType));
}

bool UserTrackManagerV2::insertUserTrackRecord(const std::string& itemID, const std::string& skuID,
                                               const UserTrackRecordV2& data) {
    if (!db)
        return false;
    UserTrackRecordEntity entity;
    entity.itemID = itemID;
    entity.skuID = skuID;
    entity.listType = data.listType;
    entity.listParam = UserTrackRecordV2::convertArrayToString(data.listParam);
    entity.midParam = UserTrackRecordV2::convertDictionaryToString(data.midParam);
    entity.otherParam = UserTrackRecordV2::convertDictionaryToString(data.otherParam);

    auto rows = findRows(*db, entity.itemID, entity.skuID);
    if (rows && !rows->empty() && rows->front()->rowID) {
        entity.rowID = rows->front()->rowID;
        return db->updateRow(entity);
    }
    return db->insert(entity);
}

bool UserTrackManagerV2::insertUserTrackRecord(const std::string& itemID, int64_t skuID,
                                               const UserTrackRecordV2& data) {
    return insertUserTrackRecord(itemID, std::to_string(skuID), data);
}

std::shared_ptr<UserTrackRecordV2> UserTrackManagerV2::queryUserTrackRecordWithItemID(const std::string& itemID,
                                                                                      const std::string& skuID) {
    if (!db)
        return nullptr;
    auto rows = findRows(*db, itemID, skuID);
    if (!rows || rows->empty())
        return nullptr;
    const UserTrackRecordEntity& row = *rows->front();
    auto record = std::make_shared<UserTrackRecordV2>();
    record->listType = row.listType;
    record->applyStringTolistParam(row.listParam);
    record->applyStringToMidParam(row.midParam);
    record->applyStringToOtherParam(row.otherParam);
    return record;
}

bool UserTrackManagerV2::deleteUserTrackRecordWithItemID(const std::string& itemID, const std::string& skuID) {
    if (!db)
        return false;
    return db->update("delete from UserTrackRecordEntity where itemID = ? and skuID = ?", {itemID, skuID});
}

std::string UserTrackManagerV2::shareToWithShareType(int shareType) {
    switch (shareType) {
    case 1: return "SinaWeibo";
    case 2: return "TencentWeibo";
    case 3: return "QZone";
    case 5: return "QQ";
    case 8: return "Weixin";
    case 9: return "WeixinPengyouquan";
    case 11: return "SMS";
    case 12: return "Copy";
    default: return "Other";
    }
}

std::string UserTrackManagerV2::urlEscapedWithUrlString(const std::string& text) {
    // The characters that may stand in a URL, less those the tag must not carry bare.
    static const std::string allowed = std::string(base::kUrlUnreservedCharacters) + "/?:&=#";
    return base::percentEncode(text, allowed);
}

std::string UserTrackManagerV2::urlForBackflow() const {
    return urlForBackflow(utURL, shareScene, shareTo);
}

std::string UserTrackManagerV2::urlForBackflow(const std::string& url, const std::string& scene,
                                               const std::string& platform) const {
    const std::string tag = urlEscapedWithUrlString("ut_sk=1." + utsid + "." + platform + "." + scene);
    std::string result;
    if (url.find('?') != std::string::npos) {
        std::vector<std::string> pieces = base::split(url, "&");
        std::string& last = pieces.back();
        if (last.find('#') == std::string::npos)
            pieces.push_back(tag);
        else
            last = replaceChar(last, '#', "&" + tag + "#");
        result = joinPieces(pieces, "&");
    } else if (url.find('#') != std::string::npos) {
        result = replaceChar(url, '#', "?" + tag + "#");
    } else {
        result = url + "?" + tag;
    }
#ifndef NDEBUG
    base::appLog("分享链接：" + result);
#endif
    return result;
}

void UserTrackManagerV2::shareContent(const std::string& /*content*/, const std::string& url,
                                      const std::string& scene, int shareType) {
    shareTo = shareToWithShareType(shareType);
    utURL = url;
    shareScene = scene;
    shareURL = urlForBackflow();
    UT::commitEvent(kShareEventId, scene, shareTo, url);
}
