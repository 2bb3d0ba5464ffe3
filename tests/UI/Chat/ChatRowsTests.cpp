// The chat rows: heights of each kind of row, the bubble and avatar on the sender's side, the
// send state of a text, the voice row's length classes, unplayed mark and play animation, the
// picture row's shown size, the reports to the chat screen, and a drawn list of every row.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Chat/RidoIMCells.h"
#include "UI/Chat/RidoIMItemShowCell.h"
#include "UI/Chat/RidoIMRowData.h"
#include "UI/Chat/RidoIMSeperatorCell.h"
#include "UI/Kit/EmoticonFactory.h"
#include "UI/Kit/ZDRichTextParser.h"
#include "base/Bundle.h"
#include "support/Golden.h"
#include "support/TestEnvironment.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Snapshot.h"
#include "ui/TextLayout.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class RecordingCellDelegate : public RidoIMMessageCellDelegate {
public:
    bool handleLinkText(const std::string& url, ui::Point point) override {
        links.push_back({url, point});
        return true;
    }
    bool handleLongPress(RidoIMBaseCell&, const std::string& content) override {
        pressed.push_back(content);
        return true;
    }
    bool handleImage(RidoIMBaseCell&) override {
        ++imageTaps;
        return true;
    }
    bool handlePlaySound(RidoIMBaseCell&, bool play) override {
        plays.push_back(play);
        return true;
    }
    std::vector<std::pair<std::string, ui::Point>> links;
    std::vector<std::string> pressed;
    int imageTaps = 0;
    std::vector<bool> plays;
};

// A text row as the chat list makes it: parsed with the emoticon table, laid out 233 wide.
RidoIMMessageData textRow(const std::string& text, bool isSend, int status = 1) {
    auto emoticons = EmoticonFactory::shareInstance();
    ZDRichTextParser parser;
    parser.delegate = emoticons;
    parser.fontSize = 15;
    RidoIMMessageData row;
    row.text = parser.attrStringFromString(text);
    row.images = parser.images;
    row.originalText = text;
    ui::TextLayout layout(row.text, {233});
    const ui::Size size = layout.size();
    row.textSize = {static_cast<double>(static_cast<int>(size.width + 1)), static_cast<double>(static_cast<int>(size.height + 1))};
    row.isSend = isSend;
    row.status = status;
    return row;
}

class ChatRowsTest : public testing::Test {
protected:
    void SetUp() override { EmoticonFactory::shareInstance()->loadResources(); }
    test::TestEnvironment env;
    std::shared_ptr<RecordingCellDelegate> delegate = std::make_shared<RecordingCellDelegate>();
};

TEST_F(ChatRowsTest, HeightsOfEveryKindWithAndWithoutTimeLabel) {
    RidoIMMessageData oneLine;
    oneLine.textSize = {120, 30};
    RidoIMMessageData tiny;
    tiny.textSize = {20, 10};
    RidoIMImageData picture;  // not yet downloaded: 60 x 60
    RidoIMLocationData place;
    RidoIMAudioData voice;
    struct Case {
        RidoIMBaseData* row;
        double without, with;
        std::string id;
    };
    for (const Case& c : {Case{&oneLine, 50, 72, "TextCellId"}, Case{&tiny, 42, 64, "TextCellId"},
                          Case{&picture, 80, 102, "ImageCellId"}, Case{&place, 99, 121, "LocationCellId"},
                          Case{&voice, 36, 58, "AudioCellId"}}) {
        c.row->time.reset();
        EXPECT_EQ(c.row->cellHeight(), c.without) << c.row->className();
        c.row->time = "12:30";
        EXPECT_EQ(c.row->cellHeight(), c.with) << c.row->className();
        EXPECT_EQ(c.row->reuseId(), c.id);
    }
    EXPECT_EQ(RidoIMBaseData().cellHeight(), 0);
}

TEST_F(ChatRowsTest, PicturesWiderThanTheBubbleAllowsAreShownScaledDown) {
    RidoIMImageData row;
    row.setImageSize({500, 300});  // a downloaded preview
    EXPECT_EQ(row.imgWidth, 233);
    EXPECT_DOUBLE_EQ(row.imgHeight, 300 * 233.0 / 500);
    row.setImageSize({120, 80});
    EXPECT_EQ(row.imgWidth, 120);
    EXPECT_EQ(row.imgHeight, 80);

    row.setImageSize({466, 100});
    row.isSend = true;
    auto cell = RidoIMImageCell::create();
    cell->configCell(row);
    EXPECT_EQ(cell->bubbleView()->frame(), ui::Rect(7, 0, 260, 70));
    EXPECT_EQ(cell->imgView()->frame(), ui::Rect(17, 10, 233, 50));
    EXPECT_EQ(cell->imgPressBtn()->frame(), cell->imgView()->frame());
    EXPECT_TRUE(cell->imgView()->image()) << "a row without a URL shows the placeholder";
}

TEST_F(ChatRowsTest, TextBubbleSitsOnTheSendersSideWithItsSendState) {
    auto cell = RidoIMMessageCell::create();
    RidoIMMessageData sent;
    sent.isSend = true;
    sent.textSize = {233, 20};
    sent.status = 0;
    cell->configCell(sent);
    EXPECT_EQ(cell->bubbleView()->frame(), ui::Rect(7, 0, 260, 40)) << "the widest text reaches x 7";
    EXPECT_EQ(cell->textView()->frame(), ui::Rect(17, 10, 233, 20));
    EXPECT_EQ(cell->frameView()->frame(), ui::Rect(271, 0, 42, 42));
    EXPECT_EQ(cell->avatarView()->frame(), ui::Rect(272, 1, 40, 40));
    EXPECT_EQ(cell->bubbleView()->image(), RidoIMBaseCell::sentBubble());
    EXPECT_TRUE(cell->sendingFlag()->isAnimating());
    EXPECT_EQ(cell->sendingFlag()->frame(), ui::Rect(-18, 10, 20, 20));
    EXPECT_TRUE(cell->timeLabel()->isHidden());

    struct Case { int status; bool spinner, failMark; };
    for (Case c : {Case{1, false, false}, Case{2, false, false}, Case{4, false, true}, Case{0, true, false}}) {
        sent.status = c.status;
        sent.textSize = {100, 20};
        cell->configCell(sent);
        EXPECT_EQ(cell->sendingFlag()->isAnimating(), c.spinner) << "status " << c.status;
        EXPECT_EQ(!cell->sendFailFlag()->isHidden(), c.failMark) << "status " << c.status;
        if (c.failMark) {
            EXPECT_EQ(cell->sendFailFlag()->frame(), ui::Rect(115, 10, 20, 20));
        }
    }

    RidoIMMessageData received;
    received.textSize = {100, 20};
    received.time = "Yesterday 09:15";
    received.status = 4;
    cell->configCell(received);
    EXPECT_EQ(cell->bubbleView()->frame(), ui::Rect(53, 22, 127, 40));
    EXPECT_EQ(cell->textView()->frame(), ui::Rect(70, 32, 100, 20));
    EXPECT_EQ(cell->frameView()->frame(), ui::Rect(7, 22, 42, 42));
    EXPECT_EQ(cell->bubbleView()->image(), RidoIMBaseCell::receivedBubble());
    EXPECT_FALSE(cell->sendingFlag()->isAnimating());
    EXPECT_TRUE(cell->sendFailFlag()->isHidden()) << "a received text has no send state";
    EXPECT_FALSE(cell->timeLabel()->isHidden());
    EXPECT_EQ(cell->timeLabel()->text(), "Yesterday 09:15");
}

TEST_F(ChatRowsTest, VoiceBubblesFollowTheLengthClass) {
    auto cell = RidoIMAudioCell::create();
    struct Case { int seconds; double sent, received; };
    for (Case c : {Case{2, 67, 65}, Case{3, 101, 99}, Case{9, 101, 99}, Case{10, 151, 149}}) {
        RidoIMAudioData row;
        row.duration = c.seconds;
        row.isSend = true;
        cell->configCell(row);
        EXPECT_EQ(cell->bubbleView()->frame().size.width, c.sent) << c.seconds << " s sent";
        EXPECT_EQ(cell->bubbleView()->frame().origin.x, 267 - c.sent);
        EXPECT_EQ(cell->playBtn()->frame(), cell->bubbleView()->frame());
        EXPECT_TRUE(cell->unplayFlagIcon()->isHidden());
        row.isSend = false;
        cell->configCell(row);
        EXPECT_EQ(cell->bubbleView()->frame().size.width, c.received) << c.seconds << " s received";
        EXPECT_EQ(cell->durationLabel()->text(), std::to_string(c.seconds) + "s");
    }
}

TEST_F(ChatRowsTest, PlayingAReceivedVoiceHidesItsUnplayedMarkAndAnimates) {
    auto cell = RidoIMAudioCell::create();
    cell->delegate = delegate;
    RidoIMAudioData row;
    row.duration = 5;
    cell->configCell(row);
    ASSERT_FALSE(cell->unplayFlagIcon()->isHidden());
    EXPECT_EQ(cell->unplayFlagIcon()->frame(), ui::Rect(53 + 99 + 5, 3, 7, 7));

    cell->playBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(cell->unplayFlagIcon()->isHidden());
    EXPECT_TRUE(cell->isPlaying());
    EXPECT_TRUE(cell->wavIconView()->isAnimating());
    EXPECT_EQ(cell->wavIconView()->animationImages.size(), 3u);
    EXPECT_EQ(cell->wavIconView()->animationDuration, 1);
    cell->stopAudioPlayingAnimation();
    EXPECT_FALSE(cell->isPlaying());
    EXPECT_FALSE(cell->wavIconView()->isAnimating());
    EXPECT_TRUE(cell->wavIconView()->animationImages.empty());

    cell->playBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    cell->playBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);  // a tap while playing stops
    EXPECT_EQ(delegate->plays, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(cell->wavIconView()->isAnimating());

    row.played = true;
    cell->configCell(row);
    EXPECT_TRUE(cell->unplayFlagIcon()->isHidden());
}

TEST_F(ChatRowsTest, PlacesShowTheirNameOnTheMapPicture) {
    auto cell = RidoIMLocationCell::create();
    RidoIMLocationData row;
    row.name = "Harbour Road 8";
    row.isSend = true;
    cell->configCell(row);
    EXPECT_EQ(cell->bubbleView()->frame(), ui::Rect(149, 0, 118, 99));
    EXPECT_EQ(cell->imgView()->frame(), ui::Rect(157, 8, 95, 83));
    EXPECT_EQ(cell->nameLabel()->frame(), ui::Rect(161, 64, 87, 27));
    EXPECT_EQ(cell->nameLabel()->text(), "Harbour Road 8");
    row.isSend = false;
    row.time = "10:00";
    cell->configCell(row);
    EXPECT_EQ(cell->bubbleView()->frame(), ui::Rect(53, 22, 120, 102));
    EXPECT_EQ(cell->imgView()->frame(), ui::Rect(68, 30, 95, 83));
}

// Taps and presses reach the chat screen through the cells, from real touches on a window.
TEST_F(ChatRowsTest, LinksLongPressesAndPictureTapsAreReported) {
    auto window = ui::Window::create({0, 0, 320, 480});
    window->makeKeyAndVisible();
    auto textCell = RidoIMMessageCell::create();
    textCell->delegate = delegate;
    textCell->setFrame({0, 0, 320, 60});
    RidoIMMessageData row = textRow("http://detail.darev.example/item.htm?id=7 /:D", false);
    textCell->configCell(row);
    window->addSubview(textCell);
    auto pictureCell = RidoIMImageCell::create();
    pictureCell->delegate = delegate;
    pictureCell->setFrame({0, 200, 320, 100});
    RidoIMImageData picture;
    pictureCell->configCell(picture);
    window->addSubview(pictureCell);

    ui::TouchDriver touches(window);
    const auto link = textCell->textView()->linkAtCharacterIndex(12);
    ASSERT_TRUE(link) << "the item page address is a link";
    touches.tap({140, 18});
    env.runUntilIdle();
    ASSERT_EQ(delegate->links.size(), 1u);
    EXPECT_EQ(delegate->links[0].first.rfind("http://detail.darev.example/item.htm?id=7", 0), 0u) << delegate->links[0].first;
    EXPECT_NEAR(delegate->links[0].second.x, 140, 0.01) << "the point is the cell's";

    touches.longPress({120, 20}, 0.8);
    env.fastForwardBy(1);
    ASSERT_FALSE(delegate->pressed.empty());
    EXPECT_NE(delegate->pressed[0].find("detail.darev.example"), std::string::npos);

    touches.tap({100, 240});
    env.runUntilIdle();
    EXPECT_EQ(delegate->imageTaps, 1);
}

TEST_F(ChatRowsTest, CardAndSeparatorRows) {
    class Card : public RidoIMItemShowCellDelegate {
    public:
        bool sendItemUrl() override { return ++sent, true; }
        int sent = 0;
    };
    auto card = std::make_shared<Card>();
    auto cell = RidoIMItemShowCell::create();
    cell->delegate = card;
    EXPECT_EQ(cell->sendLinkButton()->frame(), ui::Rect(216, 57, 92, 22));
    EXPECT_EQ(cell->sendLinkButton()->titleForState(ui::ControlStateNormal), base::Bundle::localizedString("PZ_Send_Item_Link"));
    cell->sendLinkButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(card->sent, 1);
    card.reset();
    cell->sendLinkButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);  // no delegate: nothing

    auto separator = RidoIMSeperatorCell::create();
    separator->configCell("No more messages");
    EXPECT_EQ(separator->customLabel()->text(), "No more messages");
    EXPECT_EQ(separator->customLabel()->frame(), ui::Rect(80, 5, 160, 15));
}

// Every kind of row drawn as the chat list shows them, one under another.
TEST_F(ChatRowsTest, RowsAsTheShopperSeesThem) {
    auto list = ui::View::create({0, 0, 320, 0});
    list->setBackgroundColor(ui::Color::hex(0xEBEBEB));
    double y = 0;
    auto add = [&](const std::shared_ptr<ui::TableViewCell>& cell, double height) {
        cell->setFrame({0, y, 320, height});
        list->addSubview(cell);
        y += height;
    };
    auto card = RidoIMItemShowCell::create();
    card->descLabel()->setText("Linen summer shirt, loose fit, light blue");
    card->priceLabel()->setText("¥ 129.00");
    card->itemImageView()->setImage(ui::Image::filled({50, 50}, ui::Color::hex(0x8FB3D9)));
    add(card, RidoIMItemShowCell::kHeight);
    auto separator = RidoIMSeperatorCell::create();
    separator->configCell("Today 10:02");
    add(separator, 22);

    std::vector<std::shared_ptr<RidoIMBaseData>> rows;
    auto text1 = std::make_shared<RidoIMMessageData>(textRow("Hello, is this shirt still in stock? /:^_^", true, 1));
    auto text2 = std::make_shared<RidoIMMessageData>(textRow("Yes, every size. /:heart", false, 1));
    text2->time = "10:03";
    auto failed = std::make_shared<RidoIMMessageData>(textRow("And in green?", true, 4));
    auto sending = std::make_shared<RidoIMMessageData>(textRow("Thanks!", true, 0));
    auto picture = std::make_shared<RidoIMImageData>();
    picture->isSend = true;
    picture->setImageSize({300, 200});
    auto voiceIn = std::make_shared<RidoIMAudioData>();
    voiceIn->duration = 12;
    auto voiceOut = std::make_shared<RidoIMAudioData>();
    voiceOut->duration = 4;
    voiceOut->isSend = true;
    auto place = std::make_shared<RidoIMLocationData>();
    place->name = "Harbour Road 8, West District";
    place->isSend = true;
    rows = {text1, text2, failed, sending, picture, voiceIn, voiceOut, place};
    for (const auto& row : rows) {
        std::shared_ptr<RidoIMBaseCell> cell;
        if (row->reuseId() == RidoIMMessageData::typeId()) cell = RidoIMMessageCell::create();
        else if (row->reuseId() == RidoIMImageData::typeId()) cell = RidoIMImageCell::create();
        else if (row->reuseId() == RidoIMAudioData::typeId()) cell = RidoIMAudioCell::create();
        else cell = RidoIMLocationCell::create();
        cell->configCell(*row);
        add(cell, row->cellHeight() + 9);
    }
    list->setFrame({0, 0, 320, y});
    auto image = ui::snapshotView(*list, 2);
    ASSERT_TRUE(image);
    test::expectMatchesGolden(*image, __FILE__, "chat_rows", 8);
}

}  // namespace
