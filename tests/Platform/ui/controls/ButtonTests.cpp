// Buttons: values per state with the platform's fall-back, and the layout of image and title.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Snapshot.h"
#include "ui/TextLayout.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using namespace ui;

class ButtonTest : public testing::Test {
protected:
    void setState(Button& b, unsigned state) {
        b.setHighlighted(state & ControlStateHighlighted);
        b.setSelected(state & ControlStateSelected);
        b.setEnabled(!(state & ControlStateDisabled));
    }
    test::TestEnvironment env;
};

TEST_F(ButtonTest, CurrentValuesFallBackToSelectedThenNormal) {
    auto button = Button::create({0, 0, 100, 40});
    auto red = Color::rgba(1, 0, 0), blue = Color::rgba(0, 0, 1);
    auto normalImage = Image::filled({10, 10}, red), selectedImage = Image::filled({10, 10}, blue);
    button->setTitle("N", ControlStateNormal);
    button->setTitle("H", ControlStateHighlighted);
    button->setTitle("S", ControlStateSelected);
    button->setTitleColor(blue, ControlStateSelected);
    button->setImage(normalImage, ControlStateNormal);
    button->setImage(selectedImage, ControlStateSelected);

    struct Case {
        unsigned state;
        const char* title;
        Color color;
        std::shared_ptr<Image> image;
    };
    const Case cases[] = {
        {ControlStateNormal, "N", Color::whiteColor(), normalImage},
        {ControlStateHighlighted, "H", Color::whiteColor(), normalImage},
        {ControlStateSelected, "S", blue, selectedImage},
        {ControlStateDisabled, "N", Color::whiteColor(), normalImage},
        {ControlStateHighlighted | ControlStateSelected, "S", blue, selectedImage},
        {ControlStateDisabled | ControlStateSelected, "S", blue, selectedImage},
    };
    for (const auto& c : cases) {
        setState(*button, c.state);
        EXPECT_EQ(button->state(), c.state);
        EXPECT_EQ(button->currentTitle(), c.title) << c.state;
        EXPECT_EQ(button->dumpText(), c.title) << c.state;
        EXPECT_EQ(button->titleLabel()->text(), c.title) << c.state;
        EXPECT_EQ(button->currentTitleColor(), c.color) << c.state;
        EXPECT_EQ(button->titleLabel()->textColor(), c.color) << c.state;
        EXPECT_EQ(button->currentImage(), c.image) << c.state;
    }

    // Exact-state queries do not fall back; a value of its own wins over the fall-back.
    EXPECT_EQ(button->titleForState(ControlStateDisabled), std::nullopt);
    button->setTitle("HS", ControlStateHighlighted | ControlStateSelected);
    setState(*button, ControlStateHighlighted | ControlStateSelected);
    EXPECT_EQ(button->currentTitle(), "HS");
    // Clearing a state's title returns it to the fall-back.
    button->setTitle(std::nullopt, ControlStateHighlighted | ControlStateSelected);
    EXPECT_EQ(button->currentTitle(), "S");
}

TEST_F(ButtonTest, AttributedTitleWinsOverThePlainTitle) {
    auto button = Button::create({0, 0, 100, 40});
    button->setTitle("plain", ControlStateNormal);
    button->setAttributedTitle(AttributedString("rich"), ControlStateNormal);
    button->setTitle("pressed", ControlStateHighlighted);
    EXPECT_EQ(button->currentTitle(), "rich");
    EXPECT_EQ(button->titleLabel()->attributedText().string(), "rich");
    button->setHighlighted(true);  // the normal attributed title still shows
    EXPECT_EQ(button->currentTitle(), "rich");
    button->setAttributedTitle(std::nullopt, ControlStateNormal);
    EXPECT_EQ(button->currentTitle(), "pressed");
}

TEST_F(ButtonTest, DefaultTitleColoursByType) {
    EXPECT_EQ(Button::buttonWithType(ButtonType::Custom)->titleColorForState(ControlStateNormal),
              Color::whiteColor());
    auto rounded = Button::buttonWithType(ButtonType::RoundedRect);
    EXPECT_EQ(rounded->buttonType(), ButtonType::RoundedRect);
    EXPECT_EQ(rounded->titleColorForState(ControlStateHighlighted), Color::whiteColor());
    EXPECT_NE(rounded->titleColorForState(ControlStateNormal), Color::whiteColor());
}

TEST_F(ButtonTest, PressingShowsTheHighlightedTitleAndDarkensAnImageWithoutItsOwn) {
    auto window = Window::create({0, 0, 320, 480});
    window->makeKeyAndVisible();
    auto button = Button::create({10, 10, 100, 40});
    window->addSubview(button);
    auto image = Image::filled({10, 10}, Color::rgba(1, 1, 1));
    button->setTitle("Buy", ControlStateNormal);
    button->setTitle("Buying", ControlStateHighlighted);
    button->setImage(image, ControlStateNormal);
    int taps = 0;
    button->addTarget(nullptr, [&](Control&, unsigned) { ++taps; }, ControlEventTouchUpInside);

    TouchDriver driver(window);
    auto finger = driver.down({50, 30});
    EXPECT_EQ(button->currentTitle(), "Buying");
    auto shown = button->imageView()->image();
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, image);
    EXPECT_LT(shown->bitmap().pixel(5, 5).r, 255);  // darker than the white it came from
    driver.up(finger);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(button->currentTitle(), "Buy");
    EXPECT_EQ(button->imageView()->image(), image);

    button->adjustsImageWhenHighlighted = false;
    button->setHighlighted(true);
    EXPECT_EQ(button->imageView()->image(), image);
}

// A custom button draws its background image only in the states that have one, and nothing of
// its own in the others (its background colour shows); a subclass's own drawing always shows.
TEST_F(ButtonTest, DrawsItsBackgroundImageOnlyInTheStatesThatShowOne) {
    auto button = Button::create({0, 0, 40, 20});
    button->setBackgroundColor(Color::rgba(0, 0, 1));
    auto pixel = [&](View& view) {
        auto image = snapshotView(view, 2);
        return image ? std::optional<Rgba>(image->bitmap().pixel(40, 20)) : std::nullopt;
    };
    const auto blue = pixel(*button);
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->b, 255);
    EXPECT_EQ(blue->r, 0);
    button->setBackgroundImage(Image::filled({40, 20}, Color::rgba(1, 0, 0)), ControlStateHighlighted);
    EXPECT_EQ(pixel(*button), blue);
    button->setHighlighted(true);
    const auto red = pixel(*button);
    ASSERT_TRUE(red);
    EXPECT_EQ(red->r, 255);
    EXPECT_EQ(red->b, 0);
    button->setHighlighted(false);
    EXPECT_EQ(pixel(*button), blue);
    button->setHighlighted(true);
    EXPECT_EQ(pixel(*button), red);

    class Filled : public Button {
    public:
        static std::shared_ptr<Filled> make() {
            std::shared_ptr<Filled> b(new Filled());
            b->initWithFrame({0, 0, 40, 20});
            return b;
        }
        void drawRect(GraphicsContext& context, const Rect& rect) override {
            context.setFillColor(Color::rgba(0, 1, 0));
            context.fillRect(rect);
        }
    };
    auto filled = Filled::make();
    const auto green = pixel(*filled);
    ASSERT_TRUE(green);
    EXPECT_EQ(green->g, 255);
    EXPECT_EQ(green->r, 0);
}

// The image sits left of the title; the pair is aligned in the bounds less the content
// insets; the title and image insets move each.
TEST_F(ButtonTest, LaysOutImageAndTitleByInsetsAndAlignment) {
    auto button = Button::create({0, 0, 200, 60});
    button->setImage(Image::filled({20, 20}, Color::rgba(1, 0, 0)), ControlStateNormal);
    button->setTitle("Buy", ControlStateNormal);
    Size title = sizeWithFont("Buy", Font::systemFont(15));
    double pairLeft = (200 - 20 - title.width) / 2;

    struct Case {
        const char* name;
        EdgeInsets content, titleInsets, image;
        ControlContentHorizontalAlignment horizontal;
        ControlContentVerticalAlignment vertical;
        Rect expectedImage, expectedTitle;
    };
    using H = ControlContentHorizontalAlignment;
    using V = ControlContentVerticalAlignment;
    double titleY = (60 - title.height) / 2;
    const Case cases[] = {
        {"centred", {}, {}, {}, H::Center, V::Center, {pairLeft, 20, 20, 20},
         {pairLeft + 20, titleY, title.width, title.height}},
        {"content inset moves the centre", {0, 20, 0, 0}, {}, {}, H::Center, V::Center,
         {pairLeft + 10, 20, 20, 20}, {pairLeft + 30, titleY, title.width, title.height}},
        {"own insets move each by half", {}, {0, 10, 0, 0}, {4, 0, 0, 6}, H::Center, V::Center,
         {pairLeft - 3, 22, 20, 20}, {pairLeft + 25, titleY, title.width, title.height}},
        {"title left of image", {}, {0, -20, 0, 20}, {0, title.width, 0, -title.width}, H::Center, V::Center,
         {pairLeft + title.width, 20, 20, 20}, {pairLeft, titleY, title.width, title.height}},
        {"left and top", {5, 8, 0, 0}, {0, 4, 0, 0}, {2, 0, 0, 0}, H::Left, V::Top, {8, 7, 20, 20},
         {32, 5, title.width, title.height}},
        {"right and bottom", {0, 0, 5, 8}, {}, {}, H::Right, V::Bottom, {192 - title.width - 20, 35, 20, 20},
         {192 - title.width, 55 - title.height, title.width, title.height}},
    };
    for (const auto& c : cases) {
        button->setContentEdgeInsets(c.content);
        button->setTitleEdgeInsets(c.titleInsets);
        button->setImageEdgeInsets(c.image);
        button->contentHorizontalAlignment = c.horizontal;
        button->contentVerticalAlignment = c.vertical;
        button->setNeedsLayout();
        button->layoutIfNeeded();
        EXPECT_EQ(button->imageView()->frame(), c.expectedImage) << c.name;
        EXPECT_EQ(button->titleLabel()->frame(), c.expectedTitle) << c.name;
    }
}

TEST_F(ButtonTest, LongTitleIsCutToTheRoomLeftByTheImage) {
    auto button = Button::create({0, 0, 100, 40});
    button->setImage(Image::filled({30, 30}, Color::black()), ControlStateNormal);
    button->setTitle("A rather long button title", ControlStateNormal);
    button->setContentEdgeInsets({0, 5, 0, 5});
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame().x(), 5);
    EXPECT_EQ(button->titleLabel()->frame().x(), 35);
    EXPECT_EQ(button->titleLabel()->frame().width(), 60);
}

TEST_F(ButtonTest, SizeToFitWrapsImageTitleAndContentInsets) {
    auto button = Button::create({7, 9, 10, 10});
    button->setImage(Image::filled({20, 30}, Color::black()), ControlStateNormal);
    button->setTitle("Buy", ControlStateNormal);
    button->setContentEdgeInsets({2, 3, 4, 5});
    Size title = sizeWithFont("Buy", Font::systemFont(15));
    button->sizeToFit();
    EXPECT_EQ(button->frame(), (Rect{7, 9, 20 + title.width + 8, 30 + 6}));
    // A bigger background image sets the least size.
    button->setBackgroundImage(Image::filled({200, 44}, Color::black()), ControlStateNormal);
    EXPECT_EQ(button->sizeThatFits({}), (Size{200, 44}));
}

TEST_F(ButtonTest, EmptyButtonMakesNoSubviewsUntilAsked) {
    auto button = Button::buttonWithType(ButtonType::RoundedRect);
    EXPECT_TRUE(button->subviews().empty());
    EXPECT_EQ(button->currentTitle(), std::nullopt);
    button->setTitle("", ControlStateNormal);
    EXPECT_TRUE(button->subviews().empty());
    button->setTitle("OK", ControlStateNormal);
    ASSERT_EQ(button->subviews().size(), 1u);
    button->setImage(Image::filled({5, 5}, Color::black()), ControlStateNormal);
    // The image view lies under the title.
    ASSERT_EQ(button->subviews().size(), 2u);
    EXPECT_EQ(button->subviews()[0], button->imageView());
    EXPECT_EQ(button->subviews()[1], button->titleLabel());
}

}  // namespace
