// The check-in page's printer and its strip of day cards.
//
// - WHTCheckinCell: one 292 x 120 day card, a future day (grey date, empty stamp) or a
//   checked-in day (red date under the seal), decided by its WHTCheckinDateItem.
// - WHTCheckinPrinterView: the machine with the round stamp button over the next check-in
//   day and, at its right, "还差" / N / "领取大礼". Its look follows its WHTCheckinPrinterItem:
//   ended, log in first, check in now (with or without the gift), come back tomorrow (with or
//   without the gift). A tap on the stamp reaches the delegate only while the item's day is
//   today; the spinner shows on top of any look until hidden.
//
// Contract: main thread only. The delegate is held weakly.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Logic/Checkin/WHTLogicModels.h"
#include "UI/Campaign/WHTCheckinKit.h"
#include "base/Date.h"

struct WHTCheckinDateItem {
    std::string dateStr;  // "MM/dd"
    bool ifCheckin = false;
    std::shared_ptr<WHTLogicModel_CheckinPrize> prize;  // carried, not shown
};

struct WHTCheckinPrinterItem {
    static constexpr char kEndedText[] = "活动结束";
    // The item of a campaign with no further check-in day.
    static WHTCheckinPrinterItem ended() { return {std::nullopt, kEndedText, 0, false, false, false}; }
    bool isEnded() const { return dateStr == kEndedText; }

    std::optional<base::Date> date;
    std::string dateStr;
    uint32_t remainingDays = 0;
    bool ifToday = false;
    bool ifPrize = false;
    bool ifPrizeEnd = false;
};

class WHTCheckinCell : public WHTCustomCell {
public:
    static constexpr char kReuseIdentifier[] = "checkin_tableview_cell";
    static std::shared_ptr<WHTCheckinCell> create();
    std::string className() const override { return "WHTCheckinCell"; }
    void doInitialization() override;
    // A missing item leaves the card as it is.
    void setObject(const std::shared_ptr<WHTCheckinDateItem>& item);

    std::shared_ptr<ui::Label> dateLabel, prizeNumLabel, prizeTypeLabel;
    std::shared_ptr<ui::ImageView> stampImageView;
    std::string stampName;  // the stamp picture shown
};

class WHTCheckinPrinterView;

class WHTCheckinPrinterViewDelegate {
public:
    virtual ~WHTCheckinPrinterViewDelegate() = default;
    virtual void checkinPrinterAction(WHTCheckinPrinterView& /*printer*/) {}
};

class WHTCheckinPrinterView : public ui::View {
public:
    static constexpr int kSpinnerBaseTag = 1191938;
    static constexpr int kSpinnerRingTag = 1191937;

    static std::shared_ptr<WHTCheckinPrinterView> create(const ui::Rect& frame);
    std::string className() const override { return "WHTCheckinPrinterView"; }

    void setObject(const std::optional<WHTCheckinPrinterItem>& item);
    void showCheckinAnimation(double secondsPerTurn = 2.0);
    void hideCheckinAnimation();
    void stopCheckinAnimation();
    void checkinButtonAction();

    std::weak_ptr<WHTCheckinPrinterViewDelegate> checkinPrinterDelegate;
    std::shared_ptr<ui::Button> checkinButton;
    std::shared_ptr<ui::Label> dateLabel, infoTitleLabel, infoDaysLabel, infoTailLabel;
    bool ifCanCheckin = false;
    std::string buttonPicture;  // the stamp picture shown (normal state)

private:
    void build();
    void quietStyle();
    void todayStyle(const ui::Rect& frame);
};
