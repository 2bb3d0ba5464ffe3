// The kit's toggles: a check button with a caption (ZDButton) that a radio group
// (ZDRadioButton) can gather, a check box (ZDCheckBox), a button whose icon cycles through
// images while pressed (ZDCustomButton), and a half-transparent tap catcher (ZDFloatLayer).
//
// Contract: main thread only; images by name from the app package (ZDImage). A grouped
// ZDButton hands its click to its group without toggling itself; the group checks it and
// unchecks the others, so exactly one button of a group stays checked.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/Control.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZDButton;

// What a ZDButton tells of a click; a group answers it.
class ZDButtonDelegate {
public:
    virtual ~ZDButtonDelegate() = default;
    // True when the delegate handled the click (the button then does not toggle itself).
    virtual bool checkButtonClicked(ZDButton& button) = 0;
};

class ZDButton : public ui::Control {
public:
    static std::shared_ptr<ZDButton> create(const ui::Rect& frame);
    std::string className() const override { return "ZDButton"; }

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    // Supplied and placed by whoever builds the button.
    std::shared_ptr<ui::ImageView> icon;
    std::any value;
    // The group told of clicks (held weakly: the group holds its buttons).
    std::weak_ptr<ZDButtonDelegate> delegate;

    int style() const { return style_; }
    // 0, 1: check images; 2: radio images; other values keep the names.
    void setStyle(int style);
    bool isChecked() const { return checked_; }
    bool checked() const { return checked_; }
    void setChecked(bool checked);
    const std::string& checkname() const { return checkname_; }
    const std::string& uncheckname() const { return uncheckname_; }

    void clicked();
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDButton() = default;

private:
    std::shared_ptr<ui::Label> label_;
    bool checked_ = false;
    int style_ = 0;
    std::string checkname_;
    std::string uncheckname_;
};

class ZDRadioButton : public ZDButtonDelegate, public std::enable_shared_from_this<ZDRadioButton> {
public:
    static std::shared_ptr<ZDRadioButton> create() { return std::shared_ptr<ZDRadioButton>(new ZDRadioButton()); }
    const std::vector<std::shared_ptr<ZDButton>>& children() const { return children_; }
    const std::optional<std::string>& text() const { return text_; }
    const std::any& value() const { return value_; }

    void add(const std::shared_ptr<ZDButton>& button);
    bool checkButtonClicked(ZDButton& button) override;

private:
    ZDRadioButton() = default;
    std::vector<std::shared_ptr<ZDButton>> children_;
    std::optional<std::string> text_;
    std::any value_;
};

class ZDCheckBoxDelegate {
public:
    virtual ~ZDCheckBoxDelegate() = default;
    virtual void checkBoxStatusChanged(bool checked) = 0;
};

class ZDCheckBox : public ui::Button {
public:
    static std::shared_ptr<ZDCheckBox> create(const ui::Rect& frame);
    std::string className() const override { return "ZDCheckBox"; }

    bool checked() const { return checked_; }
    // Also shows the picture of the state.
    void setChecked(bool checked);
    std::shared_ptr<ZDCheckBoxDelegate> cbDelegate;

    void checkBoxClicked();
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDCheckBox() = default;

private:
    bool checked_ = false;
};

class ZDCustomButton : public ui::Control {
public:
    static std::shared_ptr<ZDCustomButton> create(const ui::Rect& frame);
    std::string className() const override { return "ZDCustomButton"; }

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<ui::ImageView>& bg() const { return bg_; }
    bool isChecked() const { return checked_; }
    int indexOnChecked() const { return indexOnChecked_; }
    const std::vector<std::string>& arImgIconCheckNames() const { return arImgIconCheckNames_; }
    // The image names shown now (for tests and dumps).
    const std::string& shownIconName() const { return shownIcon_; }
    const std::string& shownBgName() const { return shownBg_; }

    void setBgImg(const std::string& normalName, const std::string& pressName);
    void setIconNor(const std::string& name);
    void setIconPress(const std::string& name);
    void setTextColor(const ui::Color& color, const ui::Color& selectColor);
    void resetButtonNormal();
    void onClicked();
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDCustomButton() = default;

private:
    void showIcon(const std::string& name);
    void showBg(const std::string& name);

    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::ImageView> bg_;
    bool checked_ = false;
    int indexOnChecked_ = -1;
    std::string imgBgNorName_, imgBgPressName_, imgIconNorName_;
    std::optional<ui::Color> textColor_, textSelectColor_;
    std::vector<std::string> arImgIconCheckNames_;
    std::string shownIcon_, shownBg_;
};

class ZDFloatLayer;

class ZDFloatLayerDelegate {
public:
    virtual ~ZDFloatLayerDelegate() = default;
    virtual void onSingleTap(ZDFloatLayer& layer) = 0;
};

// A half-transparent white view that reports single taps; its owner shows and hides it.
class ZDFloatLayer : public std::enable_shared_from_this<ZDFloatLayer> {
public:
    static std::shared_ptr<ZDFloatLayer> create(const ui::Rect& frame);
    const std::shared_ptr<ui::View>& view() const { return view_; }
    // Held weakly: the drop-down list owns its float layer.
    std::weak_ptr<ZDFloatLayerDelegate> floatLayerDelegate;
    void singleTap();

private:
    ZDFloatLayer() = default;
    std::shared_ptr<ui::View> view_;
};
