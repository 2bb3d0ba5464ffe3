// One node of an absolutely laid-out cell described by JSON: a rectangle that may fill a
// colour, draw a background image, an image and one line of text, carry an action string
// and hold child nodes drawn after it.
//
// Contract:
// - Geometry is in points and absolute within the drawing cell: a child's position already
//   includes its parent's offset.
// - A new node has no children, bgAlpha 1 and every other field empty or zero.
// - jsonCellFromJSONObject() reads one node and its whole subtree from a document object
//   (sizes in half-points, see JsonCellData.cpp); it never fails: missing or malformed keys
//   leave their defaults.
// - Nodes are plain data, owned through shared_ptr by their parent or container. The drawing
//   cell keeps the decoded pictures on the node (insImage, insBgImage).
// - `image` is a URL, or a bare resource name of the app package. It names a local file only
//   after setLocalImage(): a document can never make the app read a file of its choosing.
//   A web URL read from a document is sized for the node (the image server's size suffix for
//   its pixel size, see JsonCellData.cpp); other values are kept as they are.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ui {
class Image;
}

class JsonCellData {
public:
    // Horizontal alignment of the text.
    enum HorizonAlign { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };
    // Vertical alignment of the text.
    enum VerticalAlign { AlignTop = 0, AlignMiddle = 1, AlignBottom = 2 };

    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    std::vector<std::shared_ptr<JsonCellData>> cells;  // children, in drawing order

    std::string text;
    std::string bgImage;  // image URL
    std::string image;    // image URL or package resource name; a local file path only
                          // when localImage is set
    bool localImage = false;  // `image` is a file path chosen by the app itself
    std::optional<ui::Color> bgColor;
    double bgAlpha = 1.0;  // 0 to 1
    std::string action;    // non-empty makes the node tappable

    double fontSize = 0;
    double fontMargin = 0;  // inset of the text from the left and right edges
    std::optional<ui::Color> fontColor;
    bool fontBold = false;
    int horizonAlign = AlignLeft;
    int verticalAlign = AlignTop;
    int decorationType = 0;  // 1: the text is struck through
    int effectType = 0;      // 1: a darkened rounded rectangle over effectRect
    ui::Rect effectRect;

    double index = 0;    // the document's "id"
    std::string unid;    // carried along, not drawn
    std::string vaziri;  // affiliate value, carried along, not drawn

    // An attachment of the producer's choice, carried along (a sold-out picture: -1.0).
    std::any userInfo;

    // Pictures decoded for drawing, kept by the drawing cell.
    std::shared_ptr<ui::Image> insImage;
    std::shared_ptr<ui::Image> insBgImage;

    // Makes `image` the path of a local file the app chose (under its sandbox or package;
    // the drawing cell reads nothing outside them).
    void setLocalImage(const std::string& path) {
        image = path;
        localImage = true;
    }

    // A node and its subtree from one document object, placed at the parent's absolute
    // origin (left, top); a top-level node is read at (0, 0). Never null.
    // An empty node at the frame (its other fields at their defaults), for producers that
    // lay out their rows in code.
    static std::shared_ptr<JsonCellData> withFrame(double top, double left, double width, double height);
    static std::shared_ptr<JsonCellData> jsonCellFromJSONObject(const base::Json& object,
                                                                double left, double top);
};
