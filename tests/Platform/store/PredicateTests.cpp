#include <gtest/gtest.h>

#include <set>

#include "Platform/store/StoreFixture.h"
#include "support/TestEnvironment.h"
#include "base/Exception.h"

using namespace storetest;
using store::ManagedObjectContext;
using store::Value;

namespace {

// Text from outside: quotes, wildcards, SQL keywords and comment marks.
const std::string kHostile[] = {
    "x' OR '1'='1",
    "\" OR 1=1 --",
    "%",
    "_",
    "'); DROP TABLE \"Message\"; --",
    "a\\%b",
};

class PredicateTest : public ::testing::Test {
protected:
    void SetUp() override {
        coordinator = openStore(chatModel(), storePath());
        ASSERT_TRUE(coordinator);
        auto context = ManagedObjectContext::create(coordinator);
        auto session = [&](const std::string& id, int type) {
            auto s = context->insertNewObjectForEntityForName("Session");
            s->setValueForKey("sessionId", id);
            s->setValueForKey("type", type);
            return s;
        };
        auto message = [&](const std::shared_ptr<store::ManagedObject>& s, int index, int type,
                           const std::string& content) {
            auto m = context->insertNewObjectForEntityForName("Message");
            m->setValueForKey("index", index);
            m->setValueForKey("type", type);
            m->setValueForKey("content", content);
            m->setValueForKey("isOutgoing", index % 2 == 0);
            m->setObjectForKey("session", s);
            s->setObjectForKey("latestMessage", m);
            return m;
        };
        auto alice = session("rorivoru Alice", 0);
        message(alice, 1, 0, "hello");
        message(alice, 2, 11, "x' OR '1'='1");
        auto percent = session("100%", 0);
        message(percent, 3, 1, "50% off_today");
        auto hostile = session("'); DROP TABLE \"Message\"; --", 30);
        message(hostile, 4, 8, "\" OR 1=1 --");
        session("empty", 0);  // no messages
        auto person = context->insertNewObjectForEntityForName("Person");
        person->setValueForKey("kv_id", "p1");
        person->setValueForKey("isFriend", true);
        context->insertNewObjectForEntityForName("Person")->setValueForKey("kv_id", "p2");
        ASSERT_TRUE(context->save());
    }

    // The key of each record the predicate selects: through the store's SQL, and weighed in
    // memory on records changed in the context (set and set back), which must agree.
    std::set<std::string> select(const std::string& entity, const std::string& key,
                                 const std::string& format, std::vector<Value> arguments) {
        auto fetch = request(entity, format, arguments);
        std::set<std::string> fromStore, inMemory;
        auto context = ManagedObjectContext::create(coordinator);
        for (const auto& object : fetchAll(*context, fetch))
            fromStore.insert(object->stringForKey(key));
        auto dirty = ManagedObjectContext::create(coordinator);
        for (const auto& object : fetchAll(*dirty, request(entity))) {
            Value was = object->valueForKey(key);
            object->setValueForKey(key, "changed");
            object->setValueForKey(key, was);
        }
        EXPECT_TRUE(dirty->hasChanges());
        for (const auto& object : fetchAll(*dirty, fetch))
            inMemory.insert(object->stringForKey(key));
        EXPECT_EQ(fromStore, inMemory) << format;
        return fromStore;
    }

    test::TestEnvironment env;
    std::shared_ptr<store::PersistentStoreCoordinator> coordinator;
};

using Keys = std::set<std::string>;

TEST_F(PredicateTest, TheFormsInUseSelectByValueOnly) {
    struct Case {
        std::string entity, key, format;
        std::vector<Value> arguments;
        Keys expected;
    };
    const std::vector<Case> cases = {
        {"Message", "content", "session.sessionId == %@ AND type <= %d", {"rorivoru Alice", 8}, {"hello"}},
        {"Message", "content", "session.sessionId == %@ AND index < %d AND type <= %d",
         {"rorivoru Alice", 2, 8}, {"hello"}},
        {"Message", "content", "session.sessionId == %@ and index < %d", {"rorivoru Alice", 3},
         {"hello", "x' OR '1'='1"}},
        {"Session", "sessionId", "(type == %d AND messages.@count > 0 AND latestMessage.type <=%d)",
         {0, 8}, {"100%"}},
        {"Session", "sessionId", "sessionId CONTAINS[c] %@", {"alice"}, {"rorivoru Alice"}},
        {"Session", "sessionId", "sessionId CONTAINS %@", {"alice"}, {}},
        {"Session", "sessionId", "sessionId CONTAINS[c] %@", {"%"}, {"100%"}},
        {"Session", "sessionId", "sessionId CONTAINS[c] %@", {"_"}, {}},
        {"Session", "sessionId", "sessionId CONTAINS[c] %@", {"drop table"},
         {"'); DROP TABLE \"Message\"; --"}},
        {"Session", "sessionId", "(type=%d and sessionId=%@)", {30, "'); DROP TABLE \"Message\"; --"},
         {"'); DROP TABLE \"Message\"; --"}},
        {"Session", "sessionId", "messages.@count == 0", {}, {"empty"}},
        {"Person", "kv_id", "(isFriend == YES)", {}, {"p1"}},
        {"Person", "kv_id", "isFriend == NO || isFriend == nil", {}, {"p2"}},
        {"Person", "kv_id", "(kv_id == %@) && (isFriend == YES)", {"p1"}, {"p1"}},
        {"Person", "kv_id", "kv_id != %@", {"p1"}, {"p2"}},
        {"Person", "kv_id", "NOT (kv_id = 'p1')", {}, {"p2"}},
        {"Message", "content", "isOutgoing == 1 AND index >= 2", {}, {"x' OR '1'='1", "\" OR 1=1 --"}},
        {"Message", "content", "session.type = %d", {30}, {"\" OR 1=1 --"}},
        {"Message", "content", "content CONTAINS[c] %@", {"% OFF_"}, {"50% off_today"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(select(c.entity, c.key, c.format, c.arguments), c.expected) << c.format;

    // Every hostile text as an argument of each form selects what equals or holds it, and
    // the store is whole afterwards.
    for (const auto& text : kHostile) {
        Keys equal, holding;
        for (const char* id : {"rorivoru Alice", "100%", "'); DROP TABLE \"Message\"; --", "empty"}) {
            if (text == id)
                equal.insert(id);
            if (std::string(id).find(text) != std::string::npos)
                holding.insert(id);
        }
        EXPECT_EQ(select("Session", "sessionId", "sessionId == %@", {text}), equal) << text;
        EXPECT_EQ(select("Session", "sessionId", "(sessionId == %@)", {text}), equal) << text;
        EXPECT_EQ(select("Session", "sessionId", "sessionId CONTAINS[c] %@", {text}), holding) << text;
        EXPECT_EQ(select("Message", "content", "session.sessionId == %@ AND type <= %d", {text, 8}).size(),
                  text == "'); DROP TABLE \"Message\"; --" ? 1u : 0u) << text;
    }
    auto context = ManagedObjectContext::create(coordinator);
    EXPECT_EQ(context->countForFetchRequest(request("Message")), 4u);
    EXPECT_EQ(context->countForFetchRequest(request("Session")), 4u);
}

TEST_F(PredicateTest, AFormatMadeAgainTakesEachTimeItsOwnArguments) {
    // One format, made again and again with other arguments (as callers do, the format parsed
    // once): each predicate holds its own, converted as its placeholders say, beside the values
    // written in the format.
    const std::string format = "session.sessionId == %@ AND index < %d AND type <= 8";
    auto first = store::Predicate::predicateWithFormat(format, {"rorivoru Alice", 2.9});
    auto second = store::Predicate::predicateWithFormat(format, {"100%", 4});
    const auto& a = first->root().children;
    const auto& b = second->root().children;
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(a[0].right.constant, Value("rorivoru Alice"));
    EXPECT_EQ(a[1].right.constant, Value(int64_t{2}));
    EXPECT_EQ(b[0].right.constant, Value("100%"));
    EXPECT_EQ(b[1].right.constant, Value(int64_t{4}));
    EXPECT_EQ(a[2].right.constant, Value(int64_t{8}));
    EXPECT_EQ(b[2].right.constant, Value(int64_t{8}));
    EXPECT_EQ(select("Message", "content", format, {"rorivoru Alice", 3}), Keys({"hello"}));
    EXPECT_EQ(select("Message", "content", format, {"100%", 4}), Keys({"50% off_today"}));
    EXPECT_EQ(select("Message", "content", format, {"rorivoru Alice", 1}), Keys());
}

TEST_F(PredicateTest, FormatsOutsideTheFormsThrow) {
    // Each twice: a format is parsed once a thread, and its later uses throw as the first.
    for (int round = 0; round < 2; ++round) {
        for (const char* format : {"sessionId ==", "sessionId == %@ AND", "sessionId LIKE %@",
                                   "sessionId CONTAINS[d] %@", "(type == 1", "sessionId == 'open",
                                   "%@ == %@", "type == %x"}) {
            EXPECT_THROW(store::Predicate::predicateWithFormat(format, {"a", "b"}), base::Exception)
                << format;
        }
        EXPECT_THROW(store::Predicate::predicateWithFormat("type == %d", {}), base::Exception);
        EXPECT_THROW(store::Predicate::predicateWithFormat("type == %d", {1, 2}), base::Exception);
        EXPECT_NO_THROW(store::Predicate::predicateWithFormat("type == %d", {1}));
    }
    // A to-many step inside a key path is not a form in use.
    auto context = ManagedObjectContext::create(coordinator);
    EXPECT_THROW(context->executeFetchRequest(request("Session", "messages.type == 1")),
                 base::Exception);
}

}  // namespace
