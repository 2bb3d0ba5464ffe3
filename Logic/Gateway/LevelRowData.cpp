#include "Logic/Gateway/LevelRowData.h"

#include "Assist/UIColorEX.h"
#include "Logic/Gateway/JsonCellData.h"

DAREV_REGISTER(LevelCellData, DAREV_PROPERTY(index), DAREV_PROPERTY(imageUrl),
               DAREV_PROPERTY(action), DAREV_PROPERTY(desc));
DAREV_REGISTER(LevelRowData, DAREV_PROPERTY(level), DAREV_PROPERTY(levelName),
               DAREV_PROPERTY(levelColor), DAREV_PROPERTY(cells));

namespace {

void putText(base::Json& object, const char* key, const std::string& text) {
    if (!text.empty())
        object[key] = text;
}

std::shared_ptr<JsonCellData> levelNode(double top, double left, double width, double height) {
    auto node = JsonCellData::withFrame(top, left, width, height);
    node->bgAlpha = 1;
    return node;
}

struct BoxFrame {
    double top, left, width, height;
};

// The boxes in three columns, each 1 point from its neighbours, the first row 1 point under
// the header.
constexpr BoxFrame kBoxes[8] = {
    {35, 4, 118, 83},  {119, 4, 118, 83},  {203, 4, 118, 83},  {35, 123, 96, 83},
    {119, 123, 96, 167}, {35, 220, 96, 83}, {119, 220, 96, 83}, {203, 220, 96, 83},
};
constexpr double kInset = 5;
constexpr double kCaptionHeight = 20;

}  // namespace

base::Json LevelCellData::proxyForJson() const {
    base::Json json = base::Json::object();
    json["index"] = index;
    putText(json, "imageUrl", imageUrl);
    putText(json, "action", action);
    putText(json, "desc", desc);
    return json;
}

base::Json LevelRowData::proxyForJson() const {
    base::Json json = base::Json::object();
    json["level"] = level;
    putText(json, "levelName", levelName);
    putText(json, "levelColor", levelColor);
    base::Json list = base::Json::array();
    for (const auto& cell : cells)
        if (cell)
            list.push_back(cell->proxyForJson());
    json["cells"] = std::move(list);
    return json;
}

std::shared_ptr<LevelCellData> LevelRowData::findCellDataByIndex(int index) const {
    for (const auto& cell : cells)
        if (cell && cell->index == index)
            return cell;
    return nullptr;
}

std::shared_ptr<JsonCellData> LevelRowData::toJsonCellData() const {
    auto root = levelNode(4, 4, 312, 284);
    root->bgColor = ui::Color::clear();

    auto header = levelNode(root->top, root->left, 312, 30);
    header->bgColor = ui::Color::whiteColor();
    root->cells.push_back(header);

    auto mark = levelNode(root->top + 8, root->left + 10, 6, 14);
    mark->bgColor = UIColorEX::toUIColor(levelColor);
    root->cells.push_back(mark);

    auto name = levelNode(root->top, root->left + 21, header->width, header->height);
    name->text = levelName;
    name->verticalAlign = JsonCellData::AlignMiddle;
    name->horizonAlign = JsonCellData::AlignLeft;
    name->fontSize = 16;
    name->fontColor = ui::Color::black();
    root->cells.push_back(name);

    for (int number = 1; number <= 8; ++number) {
        const BoxFrame& frame = kBoxes[number - 1];
        auto data = findCellDataByIndex(number);
        auto box = levelNode(frame.top, frame.left, frame.width, frame.height);
        box->bgColor = ui::Color::whiteColor();
        if (data)
            box->action = data->action;
        root->cells.push_back(box);

        if (number == 1) {
            // The first box is all picture.
            auto picture = levelNode(frame.top, frame.left, frame.width, frame.height);
            if (data)
                picture->image = data->imageUrl;
            root->cells.push_back(picture);
            continue;
        }
        auto picture = levelNode(frame.top + kInset, frame.left + kInset, frame.width - 2 * kInset,
                                 frame.height - kInset - kCaptionHeight);
        if (data)
            picture->image = data->imageUrl;
        auto caption = levelNode(picture->top + picture->height, picture->left, picture->width, kCaptionHeight);
        if (data)
            caption->text = data->desc;
        caption->verticalAlign = JsonCellData::AlignMiddle;
        caption->horizonAlign = JsonCellData::AlignCenter;
        caption->fontSize = 13;
        caption->fontColor = ui::Color::hex(0x888888);
        root->cells.push_back(picture);
        root->cells.push_back(caption);
    }
    return root;
}
