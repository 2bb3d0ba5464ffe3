// One entry of the channel grid: a background picture, an icon, a caption and, until the
// shopper first taps the entry, a "new" tip. An entry is new unless its cellId is in the
// seen-entries file ("oldzundaChannelCell203.json" in Documents); a tap adds it there.
//
// Contract: main thread only. The delegate (the channel page) is not owned. Pictures come
// from the shared cache at once or from the view's own downloader.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

class DarevChannelStyle1CellView;
class VariableOrderDownloader;
class ZDDarevChannelStyle;
class ZDDarevChannelStyle1;
class ZDImageView;
namespace ui {
class Button;
class Label;
}

class DarevChannelStyle1CellViewDeleagte {
public:
    virtual ~DarevChannelStyle1CellViewDeleagte() = default;
    virtual void onCellClicked(DarevChannelStyle1CellView& cell) = 0;
};

class DarevChannelStyle1CellView : public ui::View {
public:
    static constexpr char kSeenEntriesName[] = "oldzundaChannelCell203";

    static std::shared_ptr<DarevChannelStyle1CellView> create(const ui::Rect& frame,
                                                              const std::shared_ptr<ZDDarevChannelStyle1>& cellData);
    // A view without an entry.
    static std::shared_ptr<DarevChannelStyle1CellView> create(const ui::Rect& frame = {});
    ~DarevChannelStyle1CellView() override;
    std::string className() const override { return "DarevChannelStyle1CellView"; }

    static std::string seenEntriesPath();
    bool isNewCell() const;
    void showNewTip(bool show);
    // Appends the entry's dictionary form to the seen-entries file.
    static void addElementsToOld(const std::shared_ptr<ZDDarevChannelStyle>& entry);
    void onBtnClick();

    std::shared_ptr<ZDDarevChannelStyle1> styleData;
    std::shared_ptr<ZDImageView> bgView;
    std::shared_ptr<ZDImageView> iconView;
    std::shared_ptr<ui::Label> captionLabel;
    std::shared_ptr<ZDImageView> tipView;
    std::shared_ptr<ui::Button> btn;
    std::weak_ptr<DarevChannelStyle1CellViewDeleagte> delegate;

private:
    void build();
    void loadPicture(const std::string& url, const std::shared_ptr<ZDImageView>& target);
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
};
