// The replies of the red-packet split calls. Each is built from the whole reply document and
// reads its "data" object (a missing or non-object "data" leaves every field absent, 0 or
// false). A companion entry, an element of companyInfo, is an object with "nick", "icon"
// (avatar 0 to 7), "win", "uid" and "value"; the companion helpers read it.
//
// Contract: plain values, main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Logic/Engine/ZDResponse.h"
#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "base/Reflection.h"

// One companion entry's fields.
struct ShareGiftCompanion {
    std::optional<std::string> nick;
    int32_t icon = 0;
    bool win = false;
    int64_t uid = 0;
    std::optional<std::string> value;
    static ShareGiftCompanion fromJson(const base::Json& entry);
};

// "hdc.share" (1922).
class ZDGetShareGiftSendResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& document) override;
    std::optional<std::string> code;
    int32_t nextChk = 0;  // milliseconds to the first check; 0: none follows
};

// "hdc.shareCheck" (1923).
class ZDGetShareGiftSendLoopResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& document) override;
    std::optional<std::string> code;
    int32_t nextChk = 0;  // -1: the search is over
    std::optional<base::Json> companyInfo;
};

// "hdc.shareCommit" (1925).
class ZDLogicModel_ShareGiftSendCommitResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& document) override;
    std::optional<std::string> code;
    std::optional<std::string> value;
    bool win = false;
    std::optional<base::Json> companyInfo;
};

// "hdc.beg" (1926) and, with `uid`, "hdc.begCheck" (1927).
class ZDLogicEngine_ShareGiftReceiveResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& document) override;
    std::optional<std::string> code;
    int32_t nextChk = 0;
    bool win = false;
    std::optional<std::string> value;
    std::optional<std::string> parentNick;
    int32_t parentIcon = 0;
    int64_t parentRedId = 0;
    int64_t parentUid = 0;
    std::optional<base::Json> companyInfo;
};

class ZDLogicEngine_ShareGiftReceiveLoopResponse : public ZDLogicEngine_ShareGiftReceiveResponse {
public:
    void initWithDictionary(const base::Json& document) override;
    int64_t uid = 0;  // the current user's id as the server knows it
};

// "hdc.begCancel" (1928): nothing of the reply is read.
class ZDLogicEngine_ShareGiftReceiveCancelResponse : public ZDResponse {
public:
    std::optional<std::string> code;
    int32_t nextChk = 0;
};

// A plain "code"/"nextChk" value read from an object's top level; keyed-archivable.
class ZDLogicModel_ShareGiftSend : public base::Object {
    DAREV_OBJECT(ZDLogicModel_ShareGiftSend, base::Object);

    std::string code;  // "" when the object has none
    int32_t nextChk = 0;

    static std::shared_ptr<ZDLogicModel_ShareGiftSend> initWithDictionary(const base::Json& json);
    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;
};
