// The models of the timeline pages: topics, the rows and cells of a topic's page with the row
// layout that turns a row into a tree of frame elements, the pictures of its tablet page, and
// the categories and tags the timeline can be narrowed by. The app-server timeline engine
// builds them from its replies.
//
// Contract: plain values built on the main thread, owned through shared_ptr by the reply or
// page that holds them. Texts the server leaves out (or sends as null) are nullopt, numbers
// 0. The filter items are keyed-archivable ("cid"/"tid" and "name"). toJsonCellData() builds
// a fresh tree on every call and measures text with the platform's fonts (main thread).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "base/Reflection.h"

class JsonCellData;

class TimeLineTagItem : public base::Object {
    DAREV_OBJECT(TimeLineTagItem, base::Object);

    TimeLineTagItem() = default;
    explicit TimeLineTagItem(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    std::optional<int64_t> tid;  // "id"
    std::optional<std::string> name;

    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;
};

class TimeLineCategoryItem : public base::Object {
    DAREV_OBJECT(TimeLineCategoryItem, base::Object);

    TimeLineCategoryItem() = default;
    explicit TimeLineCategoryItem(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    std::optional<int64_t> cid;  // "id"
    std::optional<std::string> name;

    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;
};

class Topic {
public:
    // Null for a value that is not an object; an object with a single member gives a topic
    // with only its id.
    static std::shared_ptr<Topic> create(const base::Json& dictionary);
    void initWithDictionary(const base::Json& dictionary);

    uint64_t numId = 0;                  // "id"
    std::optional<std::string> unionId;  // "unid", carried for tracking
    std::optional<std::string> vaziri;   // the topic's affiliate value
    std::optional<std::string> name;
    std::optional<std::string> desc;
    // "image", else "imageUrl"; a picture not on disk is asked for in its 310 by 310 size
    // unless the high-resolution mode is on.
    std::optional<std::string> imageUrl;
    uint64_t itemCount = 0;
    uint64_t likeCnt = 0;
    uint64_t sort = 0;
    std::optional<std::string> jsonUrl;  // "json": the topic's document address
    std::optional<std::string> action;
    std::vector<std::shared_ptr<TimeLineTagItem>> tags;
    std::optional<int64_t> categoryId;
};

// One picture of a topic page row. The server sizes in pixels; the cell holds points (half).
class TopicCell {
public:
    TopicCell() = default;
    explicit TopicCell(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    int32_t top = 0;
    int32_t left = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::optional<std::string> image;
    std::optional<std::string> action;
    std::optional<std::string> price;
    int32_t likeCnt = 0;
    int32_t status = 0;  // non-zero: sold out
    std::optional<std::string> pid;  // "unid"
};

class TopicRow {
public:
    TopicRow() = default;
    explicit TopicRow(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    // The row laid out: a 320-point-wide root holding, cell by cell, the picture (with the
    // sold-out mark as its child) and, on a phone, the like-and-price badge.
    std::shared_ptr<JsonCellData> toJsonCellData() const;

    float height = 0;  // half of "height", in whole points
    std::vector<std::shared_ptr<TopicCell>> cells;
};

// One picture of a topic's tablet page; a width or height of 0 makes both 280 (560 on a
// high-density screen).
class TopicIpadDetailItem {
public:
    TopicIpadDetailItem() = default;
    explicit TopicIpadDetailItem(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    std::optional<std::string> unionId;  // "unid"
    std::optional<std::string> image;
    std::optional<std::string> action;
    int32_t likeCnt = 0;
    int32_t status = 0;
    std::optional<std::string> price;
    float width = 0;
    float height = 0;
};
