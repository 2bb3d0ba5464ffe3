// A small chat-shaped model with every attribute kind and both relationship kinds, and a
// store over a real file in the test's sandbox.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Sandbox.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistentStoreCoordinator.h"

namespace storetest {

using store::AttributeType;

// Version 1: sessions with messages (one-to-many), persons in sessions (many-to-many),
// a message's place (one-to-one).
inline std::shared_ptr<store::ManagedObjectModel> chatModel(int version = 1) {
    auto model = std::make_shared<store::ManagedObjectModel>(version);
    model->entity("Session")
        .attribute("sessionId", AttributeType::String)
        .attribute("type", AttributeType::Integer16)
        .attribute("unreadCount", AttributeType::Integer32)
        .attribute("latestTime", AttributeType::Date)
        .toMany("messages", "Message", "session")
        .toMany("members", "Person", "sessions")
        .toOne("latestMessage", "Message");
    model->entity("Message")
        .attribute("messageId", AttributeType::Integer64)
        .attribute("index", AttributeType::Integer32)
        .attribute("content", AttributeType::String)
        .attribute("contentData", AttributeType::Binary)
        .attribute("isOutgoing", AttributeType::Boolean)
        .attribute("time", AttributeType::Date)
        .attribute("type", AttributeType::Integer16)
        .toOne("session", "Session", "messages")
        .toOne("location", "Location", "message");
    model->entity("Person")
        .attribute("kv_id", AttributeType::String)
        .attribute("isFriend", AttributeType::Boolean)
        .toMany("sessions", "Session", "members");
    model->entity("Location")
        .attribute("latitude", AttributeType::Double)
        .attribute("name", AttributeType::String)
        .toOne("message", "Message", "location");
    return model;
}

inline std::string storePath(const std::string& name = "chat.db") {
    return base::Sandbox::caches() + "/" + name;
}

inline std::shared_ptr<store::PersistentStoreCoordinator> openStore(
    std::shared_ptr<const store::ManagedObjectModel> model, const std::string& path,
    store::StoreError* error = nullptr, bool migrate = true) {
    auto coordinator = store::PersistentStoreCoordinator::create(std::move(model));
    if (!coordinator)
        return nullptr;
    base::Json options = base::Json::object();
    if (migrate) {
        options[store::kMigratePersistentStoresAutomaticallyOption] = true;
        options[store::kInferMappingModelAutomaticallyOption] = true;
    }
    if (!coordinator->addPersistentStore(store::kSQLiteStoreType, path, options, error))
        return nullptr;
    return coordinator;
}

inline store::FetchRequest request(const std::string& entity, const std::string& format = "",
                                   std::vector<store::Value> arguments = {},
                                   std::vector<store::SortDescriptor> sorts = {}) {
    auto fetch = store::FetchRequest::fetchRequestWithEntityName(entity);
    if (!format.empty())
        fetch.predicate = store::Predicate::predicateWithFormat(format, std::move(arguments));
    fetch.sortDescriptors = std::move(sorts);
    return fetch;
}

inline std::vector<std::shared_ptr<store::ManagedObject>> fetchAll(
    store::ManagedObjectContext& context, const store::FetchRequest& fetch) {
    store::StoreError error;
    auto results = context.executeFetchRequest(fetch, &error);
    EXPECT_TRUE(results.has_value()) << error.message;
    return results ? *results : std::vector<std::shared_ptr<store::ManagedObject>>{};
}

}  // namespace storetest
