// The brand-album requests of the gateway ("com.darev.brand.service.*"): album sets of a shop,
// the albums (photo posts) of a set, one album, liking an album, its comments, commenting,
// and publishing an album; with the models their replies become. Liking, commenting and
// publishing act for the logged-in shopper (signed with the session).
//
// Contract: as ZOZERequest (create, set the parameters, send and read on the main thread).
// Every parameter unset is sent as the empty text, except photoUrl2 and photoUrl3, sent only
// when set. Ids are carried whole (64-bit). The accessors build fresh results from the last
// reply each time: nullptr (or 0, false) without a reply's data; a reply without "result" gives
// an empty list and without "total" 0.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/ZOZERequest.h"
#include "base/Json.h"

struct QueryAlbumSetsData {
    int64_t albumSetId = 0;
    int64_t brandSiteId = 0;
    std::string name, memo, startTime, endTime, showCasePhoto;
    int32_t photoNum = 0, userNum = 0, loveNum = 0;
    std::vector<std::string> firstThreePic;
    static QueryAlbumSetsData fromJson(const base::Json& json);
};

struct AlbumListData {
    std::string albumId;
    int64_t albumSetId = 0;
    int64_t brandSiteId = 0;
    std::string userNick, extraInfo, facePhotoPath;
    int32_t loveNums = 0, commentNums = 0;
    std::string gmtCreate;
    bool isLoved = false;
    std::vector<std::string> photoUrlList;
    std::string detailUrl;
    static AlbumListData fromJson(const base::Json& json);
};

struct CommentData {
    std::string comment, nick, date;
    static CommentData fromJson(const base::Json& json);
};

struct ZOZECreateAlbumResult {
    std::string albumId, couponPrice;
};

// One request class per API; its parameters are public fields.
class ZOZEAlbumRequestBase : public ZOZERequest {
public:
    // Names the API; a shopper's request is signed with the session.
    void initWithApi(const char* api, bool asShopper) {
        initWithMethod(api);
        if (asShopper) setNeedEcode(true);
    }

protected:
    ZOZEAlbumRequestBase() = default;
    // The reply's data object, or nullopt.
    std::optional<base::Json> data() const;
};

class ZOZEQueryAlbumSets : public ZOZEAlbumRequestBase {
public:
    static constexpr char kApiName[] = "com.darev.brand.service.queryAlbumSets";
    static std::shared_ptr<ZOZEQueryAlbumSets> create();
    void sendRequest() override;
    std::optional<std::vector<QueryAlbumSetsData>> buildList() const;
    int32_t totalNum() const;
    std::optional<std::string> shopId = "", currentPage = "", pageSize = "";
};

class ZOZEGetAlbumSet : public ZOZEAlbumRequestBase {
public:
    static constexpr char kApiName[] = "com.darev.brand.service.getAlbumSet";
    static std::shared_ptr<ZOZEGetAlbumSet> create();
    void sendRequest() override;
    int32_t loveNum() const;
    std::optional<std::string> albumSetId = "";
};

class ZOZEQueryAlbums : public ZOZEAlbumRequestBase {
public:
    static constexpr char kApiName[] = "com.darev.brand.service.queryAlbums";
    static std::shared_ptr<ZOZEQueryAlbums> create();
    void sendRequest() override;
    std::optional<std::vector<AlbumListData>> buildList() const;
    int32_t getTotal() const;
    std::optional<std::string> getShopName() const;
    std::optional<std::string> albumSetId = "", currentPage = "", pageSize = "", shopId = "";
};

class ZOZEGetAlbum : public ZOZEAlbumRequestBase {
public:
    static constexpr char kApiName[] = "com.darev.brand.service.getAlbum";
    static std::shared_ptr<ZOZEGetAlbum> create();
    void sendRequest() override;  // the album id goes under "id"
    std::optional<AlbumListData> buildResult() const;
    std::optional<std::string> getShopName() const;
    std::optional<std::string> albumId = "", shopId = "";
};

class ZOZELoveAlbum : public ZOZEAlbumRequestBase {
public:
    static constexpr char kApiName[] = "com.darev.brand.service.setLovedAlbum";
    static std::shared_ptr<ZOZELoveAlbum> create();
    void sendRequest() override;
    int32_t buildList() const;  // the service's "result"
    std::optional<std::string> albumId = "", albumSetId = "", brandSiteId = "", targetUserNick = "";
};

class ZOZEGetAlbumComments : public ZOZEAlbumRequestBase {
public:
    static constexpr char kApiName[] = "com.darev.brand.service.queryAlbumComments";
    static std::shared_ptr<ZOZEGetAlbumComments> create();
    void sendRequest() override;
    std::optional<std::vector<CommentData>> buildList() const;
    int32_t getTotal() const;
    std::optional<std::string> albumId = "", currentPage = "", pageSize = "";
};

class ZOZECommitComment : public ZOZEAlbumRequestBase {
public:
    static constexpr char kApiName[] = "com.darev.brand.service.addAlbumComments";
    static std::shared_ptr<ZOZECommitComment> create();
    void sendRequest() override;
    bool buildList() const;  // whether the service took the comment
    std::optional<std::string> albumId = "", albumSetId = "", brandSiteId = "", targetUserNick = "", comment = "";
};

class ZOZECreateAlbum : public ZOZEAlbumRequestBase {
public:
    static constexpr char kApiName[] = "com.darev.brand.service.createAlbum";
    static std::shared_ptr<ZOZECreateAlbum> create();
    void sendRequest() override;
    std::optional<ZOZECreateAlbumResult> buildResult() const;
    std::optional<std::string> shopId = "", albumSetId = "", brandSiteId = "", content = "";
    std::optional<std::string> photoUrl1, photoUrl2, photoUrl3;
};
