#include "Logic/Gateway/QueryAlbum/ZOZEAlbumRequests.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

namespace {

int64_t wholeId(const base::Json& json, const char* key) {
    auto found = json.find(key);
    if (found == json.end()) return 0;
    if (found->is_number_integer()) return found->get<int64_t>();
    if (found->is_number()) return static_cast<int64_t>(found->get<double>());
    if (found->is_string()) {
        try {
            return std::stoll(found->get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

int32_t intOf(const base::Json& json, const char* key) { return static_cast<int32_t>(wholeId(json, key)); }

std::string textOf(const base::Json& json, const char* key) {
    auto found = json.find(key);
    if (found == json.end() || found->is_null()) return "";
    return found->is_string() ? found->get<std::string>() : base::dumpJson(*found);
}

bool flagOf(const base::Json& json, const char* key) {
    auto found = json.find(key);
    if (found == json.end()) return false;
    if (found->is_boolean()) return found->get<bool>();
    if (found->is_number()) return found->get<double>() != 0;
    if (found->is_string()) return found->get<std::string>() == "true" || found->get<std::string>() == "1";
    return false;
}

std::vector<std::string> textsOf(const base::Json& json, const char* key) {
    std::vector<std::string> out;
    auto found = json.find(key);
    if (found != json.end() && found->is_array())
        for (const auto& v : *found)
            if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

template <class Model>
std::vector<Model> listOf(const base::Json& data) {
    std::vector<Model> out;
    auto found = data.find("result");
    if (found != data.end() && found->is_array()) {
        out.reserve(found->size());
        for (const auto& element : *found) out.push_back(Model::fromJson(element.is_object() ? element : base::Json::object()));
    }
    return out;
}

std::optional<std::string> shopNameOf(const base::Json& data) {
    auto extra = data.find("extraInfo");
    if (extra == data.end() || !extra->is_object()) return std::nullopt;
    return textOf(*extra, "shopName");
}

template <class Request>
std::shared_ptr<Request> make(bool asShopper) {
    std::shared_ptr<Request> request(new Request);
    request->initWithApi(Request::kApiName, asShopper);
    return request;
}

}  // namespace

QueryAlbumSetsData QueryAlbumSetsData::fromJson(const base::Json& j) {
    QueryAlbumSetsData d;
    d.albumSetId = wholeId(j, "id");
    d.brandSiteId = wholeId(j, "brandSiteId");
    d.name = textOf(j, "name");
    d.memo = textOf(j, "memo");
    d.startTime = textOf(j, "startTime");
    d.endTime = textOf(j, "endTime");
    d.showCasePhoto = textOf(j, "showCasePhoto");
    d.photoNum = intOf(j, "photoNum");
    d.userNum = intOf(j, "userNum");
    d.loveNum = intOf(j, "loveNum");
    d.firstThreePic = textsOf(j, "firstThreePic");
    return d;
}

AlbumListData AlbumListData::fromJson(const base::Json& j) {
    AlbumListData d;
    d.albumId = textOf(j, "id");
    d.albumSetId = wholeId(j, "albumSetId");
    d.brandSiteId = wholeId(j, "brandSiteId");
    d.userNick = textOf(j, "userNick");
    d.extraInfo = textOf(j, "extraInfo");
    d.facePhotoPath = textOf(j, "facePhotoPath");
    d.loveNums = intOf(j, "loveNums");
    d.commentNums = intOf(j, "commentNums");
    d.gmtCreate = textOf(j, "gmtCreate");
    d.isLoved = flagOf(j, "isLoved");
    d.photoUrlList = textsOf(j, "photoUrlList");
    d.detailUrl = textOf(j, "detailUrl");
    return d;
}

CommentData CommentData::fromJson(const base::Json& j) {
    return {textOf(j, "comment"), textOf(j, "nick"), textOf(j, "date")};
}

std::optional<base::Json> ZOZEAlbumRequestBase::data() const {
    auto reply = responseJSON();
    if (!reply || !reply->is_object()) return std::nullopt;
    return reply;
}

std::shared_ptr<ZOZEQueryAlbumSets> ZOZEQueryAlbumSets::create() { return make<ZOZEQueryAlbumSets>(false); }
void ZOZEQueryAlbumSets::sendRequest() {
    gateway::addDataText(*this, shopId, "shopId");
    gateway::addDataText(*this, currentPage, "currentPage");
    gateway::addDataText(*this, pageSize, "pageSize");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}
std::optional<std::vector<QueryAlbumSetsData>> ZOZEQueryAlbumSets::buildList() const {
    auto d = data();
    if (!d) return std::nullopt;
    return listOf<QueryAlbumSetsData>(*d);
}
int32_t ZOZEQueryAlbumSets::totalNum() const {
    auto d = data();
    return d ? intOf(*d, "total") : 0;
}

std::shared_ptr<ZOZEGetAlbumSet> ZOZEGetAlbumSet::create() { return make<ZOZEGetAlbumSet>(false); }
void ZOZEGetAlbumSet::sendRequest() {
    gateway::addDataText(*this, albumSetId, "albumSetId");
    ZOZERequest::sendRequest();
}
int32_t ZOZEGetAlbumSet::loveNum() const {
    auto d = data();
    return d ? intOf(*d, "loveNum") : 0;
}

std::shared_ptr<ZOZEQueryAlbums> ZOZEQueryAlbums::create() { return make<ZOZEQueryAlbums>(false); }
void ZOZEQueryAlbums::sendRequest() {
    gateway::addDataText(*this, albumSetId, "albumSetId");
    gateway::addDataText(*this, currentPage, "currentPage");
    gateway::addDataText(*this, pageSize, "pageSize");
    gateway::addDataText(*this, shopId, "shopId");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}
std::optional<std::vector<AlbumListData>> ZOZEQueryAlbums::buildList() const {
    auto d = data();
    if (!d) return std::nullopt;
    return listOf<AlbumListData>(*d);
}
int32_t ZOZEQueryAlbums::getTotal() const {
    auto d = data();
    return d ? intOf(*d, "total") : 0;
}
std::optional<std::string> ZOZEQueryAlbums::getShopName() const {
    auto d = data();
    return d ? shopNameOf(*d) : std::nullopt;
}

std::shared_ptr<ZOZEGetAlbum> ZOZEGetAlbum::create() { return make<ZOZEGetAlbum>(false); }
void ZOZEGetAlbum::sendRequest() {
    gateway::addDataText(*this, albumId, "id");
    gateway::addDataText(*this, shopId, "shopId");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}
std::optional<AlbumListData> ZOZEGetAlbum::buildResult() const {
    auto d = data();
    if (!d) return std::nullopt;
    auto found = d->find("result");
    return AlbumListData::fromJson(found != d->end() && found->is_object() ? *found : base::Json::object());
}
std::optional<std::string> ZOZEGetAlbum::getShopName() const {
    auto d = data();
    return d ? shopNameOf(*d) : std::nullopt;
}

std::shared_ptr<ZOZELoveAlbum> ZOZELoveAlbum::create() { return make<ZOZELoveAlbum>(true); }
void ZOZELoveAlbum::sendRequest() {
    gateway::addDataText(*this, albumId, "albumId");
    gateway::addDataText(*this, albumSetId, "albumSetId");
    gateway::addDataText(*this, brandSiteId, "brandSiteId");
    gateway::addDataText(*this, targetUserNick, "targetUserNick");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}
int32_t ZOZELoveAlbum::buildList() const {
    auto d = data();
    return d ? intOf(*d, "result") : 0;
}

std::shared_ptr<ZOZEGetAlbumComments> ZOZEGetAlbumComments::create() { return make<ZOZEGetAlbumComments>(false); }
void ZOZEGetAlbumComments::sendRequest() {
    gateway::addDataText(*this, albumId, "albumId");
    gateway::addDataText(*this, currentPage, "currentPage");
    gateway::addDataText(*this, pageSize, "pageSize");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}
std::optional<std::vector<CommentData>> ZOZEGetAlbumComments::buildList() const {
    auto d = data();
    if (!d) return std::nullopt;
    return listOf<CommentData>(*d);
}
int32_t ZOZEGetAlbumComments::getTotal() const {
    auto d = data();
    return d ? intOf(*d, "total") : 0;
}

std::shared_ptr<ZOZECommitComment> ZOZECommitComment::create() { return make<ZOZECommitComment>(true); }
void ZOZECommitComment::sendRequest() {
    gateway::addDataText(*this, albumId, "albumId");
    gateway::addDataText(*this, albumSetId, "albumSetId");
    gateway::addDataText(*this, brandSiteId, "brandSiteId");
    gateway::addDataText(*this, targetUserNick, "targetUserNick");
    gateway::addDataText(*this, comment, "comment");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}
bool ZOZECommitComment::buildList() const {
    auto d = data();
    return d && flagOf(*d, "result");
}

std::shared_ptr<ZOZECreateAlbum> ZOZECreateAlbum::create() { return make<ZOZECreateAlbum>(true); }
void ZOZECreateAlbum::sendRequest() {
    gateway::addDataText(*this, shopId, "shopId");
    gateway::addDataText(*this, albumSetId, "albumSetId");
    gateway::addDataText(*this, brandSiteId, "brandSiteId");
    gateway::addDataText(*this, content, "content");
    gateway::addDataText(*this, photoUrl1, "photoUrl1");
    gateway::addDataTextWhenSet(*this, photoUrl2, "photoUrl2");
    gateway::addDataTextWhenSet(*this, photoUrl3, "photoUrl3");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}
std::optional<ZOZECreateAlbumResult> ZOZECreateAlbum::buildResult() const {
    auto d = data();
    if (!d) return std::nullopt;
    auto found = d->find("result");
    const base::Json result = found != d->end() && found->is_object() ? *found : base::Json::object();
    return ZOZECreateAlbumResult{textOf(result, "albumId"), textOf(result, "couponPrice")};
}
