// Buttons: a control with a title label, an image view and a background image, each chosen by
// the control state.
//
// Contract: main thread only. A value set for a state is used in that state; a state without
// its own value falls back to Normal (as the platform does; Highlighted|Selected falls back to
// Selected first). The title label and image view are made on first use and laid out in
// layoutSubviews by the content, title and image insets and the content alignments. The
// custom type draws nothing of its own; the rounded-rect type draws a white rounded body.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "ui/AttributedString.h"
#include "ui/Control.h"
#include "ui/Image.h"

namespace ui {

class ImageView;
class Label;

enum class ButtonType { Custom, RoundedRect, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

class Button : public Control {
public:
    static std::shared_ptr<Button> create(const Rect& frame = {});
    static std::shared_ptr<Button> buttonWithType(ButtonType type);
    std::string className() const override { return "Button"; }

    // The hit test of every button of the process can be replaced, as an app's extension of
    // the button class does (a touch area with insets); null restores the view's own test.
    using PointInsideHook = bool (*)(Button& button, Point point, Event* event);
    static void setPointInsideHook(PointInsideHook hook);
    // The installed hook's answer, else the view's own.
    bool pointInside(Point point, Event* event) override;

    ButtonType buttonType() const { return type_; }

    void setTitle(const std::optional<std::string>& title, unsigned state);
    void setTitleColor(const std::optional<Color>& color, unsigned state);
    void setTitleShadowColor(const std::optional<Color>& color, unsigned state);
    void setImage(std::shared_ptr<Image> image, unsigned state);
    void setBackgroundImage(std::shared_ptr<Image> image, unsigned state);
    void setAttributedTitle(const std::optional<AttributedString>& title, unsigned state);
    // What was set for exactly this state (no fall-back).
    std::optional<std::string> titleForState(unsigned state) const;
    std::optional<Color> titleColorForState(unsigned state) const;
    std::shared_ptr<Image> imageForState(unsigned state) const;
    std::shared_ptr<Image> backgroundImageForState(unsigned state) const;
    // What the button shows now (with fall-back).
    std::optional<std::string> currentTitle() const;
    Color currentTitleColor() const;
    std::shared_ptr<Image> currentImage() const;
    std::shared_ptr<Image> currentBackgroundImage() const;

    const std::shared_ptr<Label>& titleLabel();
    const std::shared_ptr<ImageView>& imageView();

    EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    bool adjustsImageWhenHighlighted = true;
    bool adjustsImageWhenDisabled = true;
    bool showsTouchWhenHighlighted = false;
    bool reversesTitleShadowWhenHighlighted = false;

    // Layout within the bounds, as the platform computes it.
    virtual Rect backgroundRectForBounds(const Rect& bounds) const;
    virtual Rect contentRectForBounds(const Rect& bounds) const;
    virtual Rect titleRectForContentRect(const Rect& contentRect) const;
    virtual Rect imageRectForContentRect(const Rect& contentRect) const;

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::optional<std::string> dumpText() const override { return currentTitle(); }
    void initWithFrame(const Rect& frame) override;

protected:
    Button() = default;
    void stateDidChange() override;
    // A custom button without a background image draws nothing of its own (its title and
    // image are sub-views): its layer is spared a drawing space.
    bool drawsLayer(Layer& layer) override;

private:
    struct StateContent {
        std::optional<std::string> title;
        std::optional<AttributedString> attributedTitle;
        std::optional<Color> titleColor;
        std::optional<Color> titleShadowColor;
        std::shared_ptr<Image> image;
        std::shared_ptr<Image> backgroundImage;
    };
    template <typename F>
    auto lookup(F field) const -> decltype(field(StateContent{}));
    void updateContent();

    ButtonType type_ = ButtonType::Custom;
    std::map<unsigned, StateContent> content_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentEdgeInsets_;
    EdgeInsets titleEdgeInsets_;
    EdgeInsets imageEdgeInsets_;
};

}  // namespace ui
