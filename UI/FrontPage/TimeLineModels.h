// The models of the timeline pages: topics, the rows and cells of a topic's page, the
// pictures of its tablet page, and the categories and tags the timeline can be narrowed by.
// The app-server timeline engine builds them from its replies.
//
// Contract: plain values built on the main thread, owned through shared_ptr by the reply or
// page that holds them. Texts the server leaves out are nullopt.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

class TimeLineTagItem {
public:
    TimeLineTagItem() = default;
    explicit TimeLineTagItem(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    std::optional<std::string> tid;  // "id" as text: the server's value, passed back as is
    std::optional<std::string> name;
};

class TimeLineCategoryItem {
public:
    TimeLineCategoryItem() = default;
    explicit TimeLineCategoryItem(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    std::optional<std::string> cid;  // "id" as text
    std::optional<std::string> name;
};

class Topic {
public:
    // Null for a value that is not an object; an object with a single member gives a topic
    // with only its id.
    static std::shared_ptr<Topic> create(const base::Json& dictionary);
    void initWithDictionary(const base::Json& dictionary);

    uint64_t topicId = 0;
    std::optional<std::string> unid;
    std::optional<std::string> vaziri;  // the topic's affiliate value
    std::optional<std::string> name;
    std::optional<std::string> desc;
    std::optional<std::string> categoryId;
    // "image", else "imageUrl" with the 310 by 310 size suffix added.
    std::optional<std::string> image;
    int32_t itemCount = 0;
    int32_t likeCnt = 0;
    uint64_t sort = 0;
    base::Json json;  // the server's extra object, kept as it came
    std::optional<std::string> action;
    std::vector<std::shared_ptr<TimeLineTagItem>> tags;
};

// One cell of a topic page row: its JSON object, drawn by the page.
class TopicCell {
public:
    explicit TopicCell(const base::Json& dictionary)
        : dictionary(dictionary.is_object() ? dictionary : base::Json::object()) {}
    base::Json dictionary;
};

class TopicRow {
public:
    TopicRow() = default;
    explicit TopicRow(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    int32_t height = 0;  // half of "height"
    std::vector<std::shared_ptr<TopicCell>> cells;
};

// One picture of a topic's tablet page; a width or height of 0 makes both 280 (560 on a
// high-density screen).
class TopicIpadDetailItem {
public:
    TopicIpadDetailItem() = default;
    explicit TopicIpadDetailItem(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    std::optional<std::string> unid;
    std::optional<std::string> image;
    std::optional<std::string> action;
    int32_t likeCnt = 0;
    int32_t status = 0;
    int32_t width = 0;
    std::optional<std::string> price;
    int32_t height = 0;
};
