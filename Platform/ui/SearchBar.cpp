#include "ui/SearchBar.h"

#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"

namespace ui {

namespace {
constexpr double kBarHeight = 44;
constexpr double kPromptHeight = 31;
constexpr double kMargin = 8;
constexpr double kFieldHeight = 28;
const char* const kCancelTitle = "Cancel";
const Font kCancelFont = Font::systemFont(17);
const Color kDefaultTint = Color::hex(0x007AFF);
const Color kBarColor = Color::hex(0xC9C9CE);
}  // namespace

// The bar's part as its field's delegate: passes each question and event on to the bar's delegate.
class SearchBar::FieldDelegate final : public TextFieldDelegate {
public:
    explicit FieldDelegate(std::weak_ptr<SearchBar> bar) : bar_(std::move(bar)) {}

    std::optional<bool> textFieldShouldBeginEditing(TextField&) override {
        return ask([](SearchBarDelegate& d, SearchBar& b) { return d.searchBarShouldBeginEditing(b); });
    }
    void textFieldDidBeginEditing(TextField&) override {
        tell([](SearchBarDelegate& d, SearchBar& b) { d.searchBarTextDidBeginEditing(b); });
    }
    std::optional<bool> textFieldShouldEndEditing(TextField&) override {
        return ask([](SearchBarDelegate& d, SearchBar& b) { return d.searchBarShouldEndEditing(b); });
    }
    void textFieldDidEndEditing(TextField&) override {
        tell([](SearchBarDelegate& d, SearchBar& b) { d.searchBarTextDidEndEditing(b); });
    }
    std::optional<bool> textFieldShouldChangeCharactersInRange(TextField&, TextRange range,
                                                               const std::string& replacement) override {
        return ask([&](SearchBarDelegate& d, SearchBar& b) { return d.searchBarShouldChangeTextInRange(b, range, replacement); });
    }
    std::optional<bool> textFieldShouldReturn(TextField&) override {
        tell([](SearchBarDelegate& d, SearchBar& b) { d.searchBarSearchButtonClicked(b); });
        return true;
    }

private:
    template <typename F>
    std::optional<bool> ask(F f) {
        auto bar = bar_.lock();
        auto d = bar ? bar->delegate() : nullptr;
        return d ? f(*d, *bar) : std::nullopt;
    }
    template <typename F>
    void tell(F f) {
        auto bar = bar_.lock();
        if (auto d = bar ? bar->delegate() : nullptr)
            f(*d, *bar);
    }
    std::weak_ptr<SearchBar> bar_;
};

std::shared_ptr<SearchBar> SearchBar::create(const Rect& frame) {
    auto bar = std::shared_ptr<SearchBar>(new SearchBar());
    bar->initWithFrame(frame);
    return bar;
}

void SearchBar::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    std::weak_ptr<SearchBar> weak = std::static_pointer_cast<SearchBar>(shared_from_this());
    fieldDelegate_ = std::make_shared<FieldDelegate>(weak);

    field_ = TextField::create();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setFont(Font::systemFont(14));
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->returnKeyType = ReturnKeyType::Search;
    field_->enablesReturnKeyAutomatically = true;
    field_->setDelegate(fieldDelegate_);
    field_->addTarget(nullptr, [weak](Control& sender, unsigned) {
        auto bar = weak.lock();
        if (auto d = bar ? bar->delegate() : nullptr)
            d->searchBarTextDidChange(*bar, static_cast<TextField&>(sender).text());
    }, ControlEventEditingChanged);
    addSubview(field_);

    cancelButton_ = Button::buttonWithType(ButtonType::Custom);
    cancelButton_->setTitle(std::string(kCancelTitle), ControlStateNormal);
    cancelButton_->setTitleColor(kDefaultTint, ControlStateNormal);
    cancelButton_->setTitleColor(kDefaultTint.withAlpha(0.3), ControlStateHighlighted);
    cancelButton_->titleLabel()->setFont(kCancelFont);
    cancelButton_->setHidden(true);
    cancelButton_->setAlpha(0);
    cancelButton_->addTarget(nullptr, [weak](Control&, unsigned) {
        auto bar = weak.lock();
        if (auto d = bar ? bar->delegate() : nullptr)
            d->searchBarCancelButtonClicked(*bar);
    }, ControlEventTouchUpInside);
    addSubview(cancelButton_);
    placeSubviews();
}

const std::string& SearchBar::text() const {
    return field_->text();
}

void SearchBar::setText(const std::string& text) {
    field_->setText(text);
}

const std::string& SearchBar::placeholder() const {
    return field_->placeholder();
}

void SearchBar::setPlaceholder(const std::string& placeholder) {
    field_->setPlaceholder(placeholder);
}

void SearchBar::setPrompt(const std::string& prompt) {
    prompt_ = prompt;
    if (prompt_.empty()) {
        if (promptLabel_)
            promptLabel_->removeFromSuperview();
        promptLabel_.reset();
    } else {
        if (!promptLabel_) {
            promptLabel_ = Label::create();
            promptLabel_->setFont(Font::systemFont(13));
            promptLabel_->setTextAlignment(TextAlignment::Center);
            promptLabel_->setTextColor(Color::white(0.3));
            addSubview(promptLabel_);
        }
        promptLabel_->setText(prompt_);
    }
    setNeedsLayout();
}

void SearchBar::setShowsCancelButton(bool shows, bool animated) {
    if (shows == showsCancelButton_)
        return;
    showsCancelButton_ = shows;
    if (shows)
        cancelButton_->setHidden(false);
    std::weak_ptr<SearchBar> weak = std::static_pointer_cast<SearchBar>(shared_from_this());
    auto change = [weak, shows] {
        if (auto bar = weak.lock()) {
            bar->placeSubviews();
            bar->cancelButton_->setAlpha(shows ? 1 : 0);
        }
    };
    auto done = [weak](bool) {
        if (auto bar = weak.lock())
            bar->cancelButton_->setHidden(!bar->showsCancelButton_);
    };
    if (animated) {
        animateWithDuration(0.25, change, done);
    } else {
        change();
        done(true);
    }
}

void SearchBar::setTintColor(const std::optional<Color>& color) {
    tintColor_ = color;
    Color tint = color.value_or(kDefaultTint);
    cancelButton_->setTitleColor(tint, ControlStateNormal);
    cancelButton_->setTitleColor(tint.withAlpha(tint.alpha * 0.3), ControlStateHighlighted);
}

void SearchBar::setBackgroundImage(std::shared_ptr<Image> image) {
    backgroundImage_ = std::move(image);
    setNeedsDisplay();
}

bool SearchBar::canBecomeFirstResponder() const {
    return field_->canBecomeFirstResponder();
}

bool SearchBar::becomeFirstResponder() {
    return field_->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder() {
    return field_->resignFirstResponder();
}

bool SearchBar::isFirstResponder() const {
    return field_->isFirstResponder();
}

double SearchBar::cancelButtonWidth() const {
    return sizeWithFont(kCancelTitle, kCancelFont).width + 4;
}

Size SearchBar::sizeThatFits(Size size) const {
    return {size.width, kBarHeight + (prompt_.empty() ? 0 : kPromptHeight)};
}

void SearchBar::placeSubviews() {
    Rect b = bounds();
    double top = b.y();
    if (promptLabel_) {
        promptLabel_->setFrame({b.x(), top, b.width(), kPromptHeight});
        top += kPromptHeight;
    }
    double barHeight = b.maxY() - top;
    double fieldY = top + (barHeight - kFieldHeight) / 2;
    double right = b.maxX() - kMargin;
    if (showsCancelButton_) {
        double width = cancelButtonWidth();
        cancelButton_->setFrame({right - width, top + (barHeight - 30) / 2, width, 30});
        right -= width + kMargin;
    } else {
        cancelButton_->setFrame({b.maxX(), top + (barHeight - 30) / 2, cancelButtonWidth(), 30});
    }
    field_->setFrame({b.x() + kMargin, fieldY, std::max(0.0, right - b.x() - kMargin), kFieldHeight});
}

void SearchBar::layoutSubviews() {
    View::layoutSubviews();
    placeSubviews();
}

void SearchBar::drawRect(GraphicsContext& context, const Rect&) {
    if (backgroundImage_) {
        context.drawImage(*backgroundImage_, bounds());
        return;
    }
    context.setFillColor(kBarColor);
    context.fillRect(bounds());
}

}  // namespace ui
