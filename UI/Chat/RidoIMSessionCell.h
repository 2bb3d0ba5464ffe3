// A row of the session list: the partner's avatar in its frame, name, a one-line summary of the
// last message, its time and the unread badge after the name (style 0, the list); or only the
// avatar and the name (style 1, the search results).
//
// Contract: main thread only; configCell reads the session and its latest message and member,
// never writes them.
#pragma once

#include <memory>
#include <string>

#include "base/Date.h"
#include "store/ManagedObject.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class RidoIMSessionCell final : public ui::TableViewCell {
public:
    static constexpr double kRowHeight = 70;
    // Subtitle style: the full list row (style 0); any other style: the search row (style 1).
    static std::shared_ptr<RidoIMSessionCell> create(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string className() const override { return "RidoIMSessionCell"; }

    void configCell(const std::shared_ptr<store::ManagedObject>& session);
    // The summary of a latest message as the row shows it.
    static std::string summaryOfMessage(const std::shared_ptr<store::ManagedObject>& message);
    // "HH:mm" on the current day, else "yyyy/MM/dd".
    static std::string timeText(base::Date time);
    // The avatar shown for a member: its own, else the configured default (never stored).
    static std::string avatarURLOf(const std::shared_ptr<store::ManagedObject>& member);

    const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::ImageView>& badgeView() const { return badgeView_; }
    const std::shared_ptr<ui::Label>& badgeNumberLabel() const { return badgeNumberLabel_; }
    // The avatar address of the session the row shows now, so a late picture for a row that
    // has since shown another session is not put on it.
    const std::string& avatarURL() const { return avatarURL_; }
    int style = 0;

private:
    RidoIMSessionCell() = default;
    void build(bool full);

    std::shared_ptr<ui::ImageView> avatarView_, badgeView_;
    std::shared_ptr<ui::Label> nameLabel_, msgLabel_, timeLabel_, badgeNumberLabel_;
    std::string avatarURL_;
};
