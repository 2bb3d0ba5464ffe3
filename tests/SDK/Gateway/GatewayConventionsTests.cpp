// The request-class conventions end to end: a gateway class and an open-platform class
// written as the app's request classes are, sent over HTTP to the sandbox's roads, with what
// arrived on the wire and what their result readers build from the replies.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GatewaySandbox.h"
#include "Logic/Gateway/GatewayRequestConventions.h"
#include "OpenPlatformSandbox.h"
#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/ZAPIRequest.h"
#include "SDK/Gateway/ZOZERequest.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "support/TestEnvironment.h"

namespace {

class CvLine : public KVModel {
    DAREV_OBJECT(CvLine, KVModel);
    std::string itemId;
    int quantity = 0;
};

class CvNote : public KVModel {
    DAREV_OBJECT(CvNote, KVModel);
    std::string title;
    int pageSize = 0;
    void setup() override { pageSize = 20; }
};

// A result class that reads its keys by hand.
class CvNoteResult {
public:
    explicit CvNoteResult(const base::Json& dictionary)
        : nextUrl(base::jsonString(dictionary, "nextUrl")),
          hasMore(gateway::trueText(dictionary, "hasMore")),
          secure(gateway::trueText(dictionary, "secure")) {}
    std::string nextUrl;
    bool hasMore = false;
    bool secure = false;
};

class Caller : public VADODServerDelegate {
public:
    void requestSuccess(VADODServer&) override { log.push_back("finish"); }
    void requestFailed(VADODServer&) override { log.push_back("failed"); }
    std::vector<std::string> log;
};

// Shaped as the app's gateway request classes: user-signed, version "1.0", texts substituted
// with "", one key only when set, and each boolean and integer in the form its API takes.
class ZOZEQueryNoteRequest : public ZOZERequest {
public:
    static std::shared_ptr<ZOZEQueryNoteRequest> create() {
        std::shared_ptr<ZOZEQueryNoteRequest> request(new ZOZEQueryNoteRequest);
        request->initWithMethod("zoze.note.queryNote");
        request->setNeedEcode(true);
        return request;
    }
    void sendRequest() override {
        addParam("1.0", "v");
        gateway::addDataText(*this, itemId, "itemId");
        gateway::addDataText(*this, skuId, "skuId");
        gateway::addDataTextWhenSet(*this, couponId, "couponId");
        addDataParam(gateway::boolText(anony), "anony");
        addDataParam(includeDeliver, "includeDeliver");
        addDataParam(gateway::intText(page_no), "page_no");
        addDataParam(quantity, "quantity");
        ZOZERequest::sendRequest();
    }
    std::shared_ptr<CvNote> buildNote() const {
        return gateway::buildModel<CvNote>(*this, {"result", "note"});
    }
    std::optional<std::vector<std::shared_ptr<CvLine>>> buildLines() const {
        return gateway::buildModelList<CvLine>(*this, {"result", "lines"});
    }
    std::shared_ptr<CvNoteResult> buildNoteResult() const {
        return gateway::buildResult<CvNoteResult>(*this);
    }
    std::optional<base::Json> getTotal() const { return gateway::nestedValue(*this, {"total"}); }

    std::optional<std::string> itemId, skuId, couponId;
    bool anony = false;
    bool includeDeliver = true;
    int page_no = 1;
    int quantity = 1;

protected:
    ZOZEQueryNoteRequest() = default;
};

// A gateway class that does not substitute "": an unset key is left out of "data".
class ZOZERemoveNoteRequest : public ZOZERequest {
public:
    static std::shared_ptr<ZOZERemoveNoteRequest> create() {
        std::shared_ptr<ZOZERemoveNoteRequest> request(new ZOZERemoveNoteRequest);
        request->initWithMethod("zoze.note.removeNote");
        return request;
    }
    void sendRequest() override {
        addDataParam(noteId ? base::Json(*noteId) : base::Json(), "noteId");
        ZOZERequest::sendRequest();
    }
    std::optional<std::string> noteId;

protected:
    ZOZERemoveNoteRequest() = default;
};

// Shaped as the app's open-platform request classes: every parameter a form field.
class ZAPIGetNoteRequest : public ZAPIRequest {
public:
    static std::shared_ptr<ZAPIGetNoteRequest> create() {
        std::shared_ptr<ZAPIGetNoteRequest> request(new ZAPIGetNoteRequest);
        request->initWithMethod("virivo.note.get");
        request->needsUserSession = false;
        return request;
    }
    void sendRequest() override {
        gateway::addFormText(*this, fields, "fields");
        gateway::addFormText(*this, num_iid, "num_iid");
        ZAPIRequest::sendRequest();
    }
    std::shared_ptr<CvNote> buildNote() const {
        return gateway::buildModel<CvNote>(*this, {"note"});
    }
    std::optional<std::string> fields, num_iid;

protected:
    ZAPIGetNoteRequest() = default;
};

template <class Request>
void listen(Request& request, const std::shared_ptr<Caller>& caller) {
    request.setDelegate(caller);
    request.requestDidFinishSelector = [](VADODServerDelegate& d, VADODServer& r) {
        d.requestSuccess(r);
    };
    request.requestDidFailedSelector = [](VADODServerDelegate& d, VADODServer& r) {
        d.requestFailed(r);
    };
}

class GatewayConventionsTest : public testing::Test {
protected:
    void SetUp() override {
        auto session = sandbox.road().createSession("buyer");
        auto account = VADODAccountInfo::shareInstance();
        account->setSid(session.sid);
        account->setEcode(session.ecode);
    }
    template <class Request>
    void send(Request& request) {
        listen(request, caller);
        const size_t before = caller->log.size();
        request.sendRequest();
        ASSERT_TRUE(env.runUntil([&] { return caller->log.size() > before; }));
    }

    test::TestEnvironment env;
    test::GatewaySandbox sandbox;
    std::shared_ptr<Caller> caller = std::make_shared<Caller>();
};

TEST_F(GatewayConventionsTest, DataCarriesEachKeyInItsForm) {
    auto request = ZOZEQueryNoteRequest::create();
    request->itemId = "5001";
    send(*request);
    ASSERT_EQ(caller->log, std::vector<std::string>{"finish"});

    const auto calls = sandbox.road().calls("zoze.note.queryNote");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].answeredCode, "SUCCESS");  // signed with the user's session
    EXPECT_EQ(calls[0].params["v"], "1.0");
    // The unset skuId is present and empty; the unset couponId is absent; "true"/"false" and
    // "%d" texts beside a JSON boolean and a JSON number.
    const base::Json expected = {{"itemId", "5001"}, {"skuId", ""},      {"anony", "false"},
                                 {"includeDeliver", true}, {"page_no", "1"}, {"quantity", 1}};
    EXPECT_EQ(calls[0].params["data"], expected);

    auto withCoupon = ZOZEQueryNoteRequest::create();
    withCoupon->couponId = "c-9";
    withCoupon->anony = true;
    withCoupon->page_no = 12;
    send(*withCoupon);
    const auto data = sandbox.road().calls("zoze.note.queryNote").at(1).params["data"];
    EXPECT_EQ(data["itemId"], "");
    EXPECT_EQ(data["couponId"], "c-9");
    EXPECT_EQ(data["anony"], "true");
    EXPECT_EQ(data["page_no"], "12");
}

TEST_F(GatewayConventionsTest, ClassThatDoesNotSubstituteOmitsTheUnsetKey) {
    auto request = ZOZERemoveNoteRequest::create();
    send(*request);
    const auto calls = sandbox.road().calls("zoze.note.removeNote");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(base::hasKey(calls[0].params.value("data", base::Json::object()), "noteId"));
    // The client's default version stays.
    EXPECT_EQ(calls[0].params["v"], "*");
}

TEST_F(GatewayConventionsTest, ReadersBuildModelsListsValuesAndHandReadResults) {
    sandbox::GatewayRoad::Reply reply;
    reply.body = R"({"ret":["SUCCESS::ok"],"data":{"total":"42",
        "result":{"note":{"title":"帆布包","extra":1},
                  "lines":[{"itemId":"1","quantity":"2"},"junk",{"itemId":"3","quantity":4}]},
        "nextUrl":"http://m/next","hasMore":"true","secure":"TRUE"}})";
    sandbox.road().script("zoze.note.queryNote", reply);
    auto request = ZOZEQueryNoteRequest::create();
    send(*request);
    ASSERT_EQ(caller->log, std::vector<std::string>{"finish"});

    auto note = request->buildNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->title, "帆布包");
    EXPECT_EQ(note->pageSize, 20);  // setup() default kept; the extra key ignored

    auto lines = request->buildLines();
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0]->itemId, "1");
    EXPECT_EQ((*lines)[0]->quantity, 2);
    EXPECT_EQ((*lines)[1]->quantity, 4);

    EXPECT_EQ(request->getTotal(), base::Json("42"));

    auto result = request->buildNoteResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->nextUrl, "http://m/next");
    EXPECT_TRUE(result->hasMore);
    EXPECT_FALSE(result->secure);  // only the exact text "true"

    // A reader can be called again and builds a new object.
    EXPECT_NE(request->buildNote(), note);
}

TEST_F(GatewayConventionsTest, ReadersOnAReplyWithoutDataGiveNothing) {
    sandbox::GatewayRoad::Reply bare;
    bare.body = R"({"ret":["SUCCESS::ok"]})";
    sandbox.road().script("zoze.note.queryNote", bare);
    auto request = ZOZEQueryNoteRequest::create();
    send(*request);
    ASSERT_EQ(caller->log, std::vector<std::string>{"finish"});
    EXPECT_EQ(request->buildNote(), nullptr);
    EXPECT_EQ(request->buildLines(), std::nullopt);
    EXPECT_EQ(request->buildNoteResult(), nullptr);
    EXPECT_EQ(request->getTotal(), std::nullopt);

    // With "data" but without the nested members: an empty model and an empty list.
    sandbox::GatewayRoad::Reply empty;
    empty.body = R"({"ret":["SUCCESS::ok"],"data":{}})";
    sandbox.road().script("zoze.note.queryNote", empty);
    auto second = ZOZEQueryNoteRequest::create();
    send(*second);
    ASSERT_NE(second->buildNote(), nullptr);
    EXPECT_EQ(second->buildNote()->pageSize, 20);
    EXPECT_EQ(second->buildLines(), std::vector<std::shared_ptr<CvLine>>{});
    EXPECT_EQ(second->getTotal(), std::nullopt);
}

TEST_F(GatewayConventionsTest, ConnectionFailureEndsInTheFailedSelectorWithItsText) {
    // A port where nothing listens fails at connection time.
    VADODConfiguration::shareInstance()->setWapAPIURL("http://127.0.0.1:1/gw/rest/api3.do");
    auto request = ZOZEQueryNoteRequest::create();
    send(*request);
    ASSERT_EQ(caller->log, std::vector<std::string>{"failed"});
    ASSERT_NE(request->responseError(), nullptr);
    EXPECT_EQ(request->responseError()->errorString(), VADODErrorResponse::kNoNetworkMessage);
    EXPECT_EQ(request->buildNote(), nullptr);

    // The transport text of the HTTP layer, with an empty sub-message, shows the app's own.
    VADODErrorResponse error(base::Json{{"msg", "A connection failure occurred"}, {"sub_msg", ""}});
    EXPECT_EQ(error.errorString(), base::Bundle::localizedString("common_network_error"));

    // A numeric code keeps its integer text when it is a whole number the integer holds.
    EXPECT_EQ(VADODErrorResponse(base::Json{{"code", 42.0}}).errorCode, "42");
    for (double code : {1e300, -1e300, 2.5})
        EXPECT_EQ(VADODErrorResponse(base::Json{{"code", code}}).errorCode, base::dumpJson(base::Json(code))) << code;
}

class OpenPlatformConventionsTest : public testing::Test {
protected:
    test::TestEnvironment env;
    test::OpenPlatformSandbox sandbox;
    std::shared_ptr<Caller> caller = std::make_shared<Caller>();
};

TEST_F(OpenPlatformConventionsTest, UnsetFieldsGoEmptyAndTheReplyIsReadUnderItsMemberName) {
    EXPECT_EQ(ZAPIRequest::responseMemberName("virivo.item.get"), "item_get_response");
    sandbox.road().setResult("virivo.note.get", {{"note", {{"title", "帆布包"}}}});
    auto request = ZAPIGetNoteRequest::create();
    request->num_iid = "5001";
    listen(*request, caller);
    request->sendRequest();
    ASSERT_TRUE(env.runUntil([&] { return !caller->log.empty(); }));
    ASSERT_EQ(caller->log, std::vector<std::string>{"finish"});

    const auto calls = sandbox.road().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params["num_iid"], "5001");
    ASSERT_TRUE(base::hasKey(calls[0].params, "fields"));
    EXPECT_EQ(calls[0].params["fields"], "");
    EXPECT_EQ(calls[0].params["v"], "2.0");

    auto note = request->buildNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->title, "帆布包");
}

}  // namespace

DAREV_REGISTER(CvLine, DAREV_PROPERTY(itemId), DAREV_PROPERTY(quantity));
DAREV_REGISTER(CvNote, DAREV_PROPERTY(title), DAREV_PROPERTY(pageSize));
