// Search bars: a rounded search field on a bar, with an optional prompt above it and an
// optional cancel button at its right.
//
// Contract:
// - Main thread only. The bar owns its text field (searchField()) and is its delegate; the
//   bar's first-responder calls go to the field. The bar's delegate (held weakly) hears:
//   searchBarShouldBeginEditing / searchBarTextDidBeginEditing when the field begins editing,
//   searchBarShouldChangeTextInRange before each typed change, searchBarTextDidChange after
//   each change the user makes (typing, deleting, the clear button; not text set in code),
//   searchBarSearchButtonClicked on the return key (editing goes on: the app resigns),
//   searchBarCancelButtonClicked on a tap of the cancel button, and
//   searchBarShouldEndEditing / searchBarTextDidEndEditing when editing ends.
// - The bar is 44 points high, 75 with a prompt (sizeThatFits). Showing or hiding the
//   cancel button with animation moves the field and fades the button over 0.25 s.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/AttributedString.h"
#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

class Button;
class Label;
class SearchBar;
class TextField;

// Every method is optional; nullopt answers "not implemented" (the bar then goes ahead).
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual std::optional<bool> searchBarShouldBeginEditing(SearchBar&) { return std::nullopt; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual std::optional<bool> searchBarShouldEndEditing(SearchBar&) { return std::nullopt; }
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    virtual void searchBarTextDidChange(SearchBar&, const std::string& /*searchText*/) {}
    virtual std::optional<bool> searchBarShouldChangeTextInRange(SearchBar&, TextRange /*range*/,
                                                                 const std::string& /*replacement*/) {
        return std::nullopt;
    }
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

class SearchBar : public View {
public:
    static std::shared_ptr<SearchBar> create(const Rect& frame = {});
    std::string className() const override { return "SearchBar"; }

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SearchBarDelegate>& delegate) { delegate_ = delegate; }

    const std::string& text() const;
    void setText(const std::string& text);
    const std::string& placeholder() const;
    void setPlaceholder(const std::string& placeholder);
    const std::string& prompt() const { return prompt_; }
    void setPrompt(const std::string& prompt);
    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows, bool animated = false);
    // Colours the cancel button's title; unset: the default blue.
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(const std::optional<Color>& color);
    // Drawn stretched over the bar in place of its grey.
    const std::shared_ptr<Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<Image> image);

    const std::shared_ptr<TextField>& searchField() const { return field_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }

    // Responder: the field's.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void initWithFrame(const Rect& frame) override;

protected:
    SearchBar() = default;

private:
    class FieldDelegate;
    void placeSubviews();
    double cancelButtonWidth() const;

    std::weak_ptr<SearchBarDelegate> delegate_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancelButton_;
    std::shared_ptr<Label> promptLabel_;
    std::string prompt_;
    bool showsCancelButton_ = false;
    std::optional<Color> tintColor_;
    std::shared_ptr<Image> backgroundImage_;
};

}  // namespace ui
