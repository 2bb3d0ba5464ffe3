// The row data of the chat screen's list: one object per shown message, made once from the
// message (text and its laid-out size, picture size and URLs, voice length, place name, side,
// status, time label), with the reuse identifier of the cell that shows it and its height.
//
// Contract: main thread; plain values owned by the screen's row list, which alone changes them
// after creation. Heights are in points on a 320-point list, without the list's own 9 points.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDRichTextParser.h"
#include "store/ManagedObject.h"
#include "ui/AttributedString.h"
#include "ui/Geometry.h"

class RidoIMBaseData {
public:
    virtual ~RidoIMBaseData() = default;
    virtual std::string className() const { return "RidoIMBaseData"; }
    // The reuse identifier of the row's cell; "" for the base.
    virtual std::string reuseId() const { return ""; }
    virtual double cellHeight() const { return 0; }
    // The room the time label takes above the row: 22 with one, 0 without.
    double top() const { return time ? 22 : 0; }

    bool isSend = false;                // sent by the own user
    int status = 0;                     // the message status; 0 = being sent
    std::optional<std::string> time;    // the time label above the row
    store::ManagedObjectID messageId;   // the stored message the row shows (none: invalid)
    int64_t index = 0;                  // that message's place in the stored conversation
};

class RidoIMMessageData final : public RidoIMBaseData {
public:
    static std::string typeId() { return "TextCellId"; }
    std::string className() const override { return "RidoIMMessageData"; }
    std::string reuseId() const override { return typeId(); }
    // max(text height + 20, 42), plus the time label's room.
    double cellHeight() const override;

    ui::AttributedString text;                         // with emoticon placeholders
    std::string originalText;                          // the stored message content
    std::vector<ZDRichTextImageDescription> images;    // emoticon placements of `text`
    ui::Size textSize;                                 // the laid-out text's size
};

class RidoIMImageData final : public RidoIMBaseData {
public:
    static std::string typeId() { return "ImageCellId"; }
    // The widest picture a row shows: a wider one is shown 233 points wide, its height scaled
    // alike, so the bubble stays on the screen. A tall picture (a photo taken upright) is kept
    // as tall at most, its width scaled alike, so its bubble does not fill the chat.
    static constexpr double kMaxImageWidth = 233;
    static constexpr double kMaxImageHeight = 233;
    std::string className() const override { return "RidoIMImageData"; }
    std::string reuseId() const override { return typeId(); }
    double cellHeight() const override { return imgHeight + 20 + top(); }

    // A picture's own size made the size the row shows: at most 233 points wide and as tall.
    static ui::Size normalizeImageSize(ui::Size size);
    // Sets the shown size from a picture's own size (a downloaded preview, a cached one or
    // the local one of a picture being sent), normalised as above.
    void setImageSize(ui::Size size);

    double imgWidth = 60;
    double imgHeight = 60;
    std::optional<std::string> imgUrl;   // the preview's URL, unknown until it is
    int imgIndex = 0;                    // position among the screen's pictures
    std::string originalUrl;             // the full picture's URL
};

class RidoIMLocationData final : public RidoIMBaseData {
public:
    static std::string typeId() { return "LocationCellId"; }
    std::string className() const override { return "RidoIMLocationData"; }
    std::string reuseId() const override { return typeId(); }
    double cellHeight() const override { return 99 + top(); }

    std::string name;  // the place's name
};

class RidoIMAudioData final : public RidoIMBaseData {
public:
    static std::string typeId() { return "AudioCellId"; }
    std::string className() const override { return "RidoIMAudioData"; }
    std::string reuseId() const override { return typeId(); }
    double cellHeight() const override { return 36 + top(); }

    bool played = false;
    bool dataReady = false;   // the voice file is downloaded and decoded
    int duration = 0;         // seconds
    std::string key;          // the voice file's URL
};
