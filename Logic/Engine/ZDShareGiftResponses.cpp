#include "Logic/Engine/ZDShareGiftResponses.h"

#include "Logic/Engine/ZDLogicEngine.h"
#include "base/JsonRead.h"

DAREV_REGISTER(ZDLogicModel_ShareGiftSend, DAREV_PROPERTY(code), DAREV_PROPERTY(nextChk));

namespace {

std::optional<base::Json> shareGiftList(const base::Json& data, const char* key) {
    if (!data.is_object()) return std::nullopt;
    auto found = data.find(key);
    if (found == data.end() || !found->is_array()) return std::nullopt;
    return *found;
}

}  // namespace

ShareGiftCompanion ShareGiftCompanion::fromJson(const base::Json& entry) {
    ShareGiftCompanion companion;
    companion.nick = base::jsonOptionalString(entry, "nick");
    companion.icon = base::jsonInt(entry, "icon");
    companion.win = base::jsonBool(entry, "win");
    companion.uid = base::jsonInt64(entry, "uid");
    companion.value = base::jsonOptionalString(entry, "value");
    return companion;
}

void ZDGetShareGiftSendResponse::initWithDictionary(const base::Json& document) {
    const base::Json& data = ZDLogicEngine::replyData(document);
    code = base::jsonOptionalString(data, "code");
    nextChk = base::jsonInt(data, "nextChk");
}

void ZDGetShareGiftSendLoopResponse::initWithDictionary(const base::Json& document) {
    const base::Json& data = ZDLogicEngine::replyData(document);
    code = base::jsonOptionalString(data, "code");
    nextChk = base::jsonInt(data, "nextChk");
    companyInfo = shareGiftList(data, "companyInfo");
}

void ZDLogicModel_ShareGiftSendCommitResponse::initWithDictionary(const base::Json& document) {
    const base::Json& data = ZDLogicEngine::replyData(document);
    code = base::jsonOptionalString(data, "code");
    value = base::jsonOptionalString(data, "value");
    win = base::jsonBool(data, "win");
    companyInfo = shareGiftList(data, "companyInfo");
}

void ZDLogicEngine_ShareGiftReceiveResponse::initWithDictionary(const base::Json& document) {
    const base::Json& data = ZDLogicEngine::replyData(document);
    code = base::jsonOptionalString(data, "code");
    nextChk = base::jsonInt(data, "nextChk");
    win = base::jsonBool(data, "win");
    value = base::jsonOptionalString(data, "value");
    parentNick = base::jsonOptionalString(data, "parentNick");
    parentIcon = base::jsonInt(data, "parentIcon");
    parentRedId = base::jsonInt64(data, "parentRedId");
    parentUid = base::jsonInt64(data, "parentUid");
    companyInfo = shareGiftList(data, "companyInfo");
}

void ZDLogicEngine_ShareGiftReceiveLoopResponse::initWithDictionary(const base::Json& document) {
    ZDLogicEngine_ShareGiftReceiveResponse::initWithDictionary(document);
    win = false;  // the check reply carries the user's id instead
    uid = base::jsonInt64(ZDLogicEngine::replyData(document), "uid");
}

std::shared_ptr<ZDLogicModel_ShareGiftSend> ZDLogicModel_ShareGiftSend::initWithDictionary(const base::Json& json) {
    auto model = std::make_shared<ZDLogicModel_ShareGiftSend>();
    model->code = base::jsonString(json, "code");
    model->nextChk = base::jsonInt(json, "nextChk");
    return model;
}

void ZDLogicModel_ShareGiftSend::encodeWithCoder(base::Coder& coder) const {
    coder.encodeString("code", code);
    coder.encodeInt("nextChk", nextChk);
}

bool ZDLogicModel_ShareGiftSend::initWithCoder(const base::Coder& coder) {
    code = coder.decodeString("code");
    nextChk = coder.decodeInt("nextChk");
    return true;
}
