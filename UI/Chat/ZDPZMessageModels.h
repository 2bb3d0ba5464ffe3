// The companions of the delegate-built chat screen (ZDPZMessageViewController): its row models
// (a message's side, state and time text; a text's parse and laid-out size; a picture's size and
// addresses), its layout settings, and the plug-in list.
//
// Contract:
// - Row models: main thread, owned by the screen's row list.
// - ZDPZMessageSettings: every value is read and written atomically, from any thread.
// - ZDPluginsManager: main thread; plug-ins move between the two lists, never sit in both.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDRichTextParser.h"
#include "ui/AttributedString.h"
#include "ui/Geometry.h"

class ZDPZMessageBase {
public:
    virtual ~ZDPZMessageBase() = default;
    bool isSend = false;               // outgoing
    int status = 0;                    // the stored message's status
    std::optional<std::string> time;   // the time text above the row
};

class ZDPZMessageText final : public ZDPZMessageBase {
public:
    ui::AttributedString text;
    std::string originalText;
    std::vector<ZDRichTextImageDescription> images;
    ui::Size textSize;
};

class ZDPZMessageImage final : public ZDPZMessageBase {
public:
    double imgWidth = 0;
    double imgHeight = 0;
    std::optional<std::string> imgUrl;   // the preview's address
    int imgIndex = 0;                    // place among the screen's pictures
    std::string originalUrl;             // the full picture's address
};

// The layout of the rows, in points. Defaults lay a 320-point list out like the chat screen's.
class ZDPZMessageSettings final {
public:
#define ZDPZ_SETTING(name, initial)                                                     \
    double name() const { return name##_.load(); }                                        \
    void set_##name(double value) { name##_.store(value); }                               \
                                                                                          \
private:                                                                                  \
    std::atomic<double> name##_{initial};                                                 \
                                                                                          \
public:
    ZDPZ_SETTING(cellXMargin, 7)
    ZDPZ_SETTING(cellAvatarSize, 42)
    ZDPZ_SETTING(textBubbleSpacing, 10)
    ZDPZ_SETTING(bubbleAvatarSpacing, 4)
    ZDPZ_SETTING(bubbleSharpWidth, 7)
    ZDPZ_SETTING(cellImageDefaultSize, 60)
    ZDPZ_SETTING(text2BubbleTopMargin, 10)
    ZDPZ_SETTING(text2BubbleBottomMargin, 10)
    ZDPZ_SETTING(cellsSpacing, 9)
    ZDPZ_SETTING(seperatorHeight, 22)
    ZDPZ_SETTING(itemCellHeight, 84)
#undef ZDPZ_SETTING
};

// A plug-in the list manages: its installed flag and what it does once installed.
class ZDPlugin {
public:
    virtual ~ZDPlugin() = default;
    virtual void postInstalled() {}
    bool installed = false;
};

class ZDPluginsManager final {
public:
    // Marks it installed, moves it to the installed list and tells it.
    void installPlugin(const std::shared_ptr<ZDPlugin>& plugin);
    // Marks it not installed and moves it back.
    void removePlugin(const std::shared_ptr<ZDPlugin>& plugin);

    std::vector<std::shared_ptr<ZDPlugin>> installedPlugins;
    std::vector<std::shared_ptr<ZDPlugin>> uninstalledPlugins;
};
