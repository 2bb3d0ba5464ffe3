// The kit's toggles: check-button styles and pictures, a radio group that keeps exactly one
// button checked through real clicks, the check box's pictures, the custom button's icon
// cycle, and the float layer's tap.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "UI/Kit/ZDButton.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;

class ButtonsTest : public testing::Test {
protected:
    void SetUp() override {
        saved_ = base::Sandbox::bundle();
        package_ = base::Sandbox::root() + "/package";
        fs::create_directories(package_);
        base::Sandbox::setBundle(package_);
        for (const char* name : {"checked", "unchecked", "radio", "unradio", "darev_checkbox_no", "darev_checkbox_yes"}) {
            auto data = ui::Image::filled({4, 4}, ui::Color::black())->pngData();
            ASSERT_TRUE(data && base::writeFileAtomically(package_ + "/" + name + ".png", *data));
        }
        window->makeKeyAndVisible();
    }
    void TearDown() override { base::Sandbox::setBundle(saved_); }

    static std::string shown(const std::shared_ptr<ui::Image>& image) {
        return image ? ZDImage::imageName(*image) : "none";
    }
    std::shared_ptr<ZDButton> button(const std::string& caption, int y) {
        auto b = ZDButton::create({0, double(y), 100, 30});
        b->icon = ui::ImageView::create({0, 0, 10, 10});
        b->label()->setText(caption);
        b->value = caption;
        window->addSubview(b);
        return b;
    }
    void tap(const ui::View& view) {
        ui::TouchDriver(window).tap({view.frame().x() + 50, view.frame().y() + 15});
        env.runUntilIdle();
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::string package_, saved_;
};

TEST_F(ButtonsTest, StylesChooseThePicturesOfBothStates) {
    auto b = button("a", 0);
    tap(*b);
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(shown(b->icon->image()), "none");  // no style yet: no picture
    b->setStyle(2);
    EXPECT_EQ(shown(b->icon->image()), "radio");
    b->setStyle(5);  // keeps the radio pictures
    tap(*b);
    EXPECT_EQ(shown(b->icon->image()), "unradio");
    b->setStyle(0);
    EXPECT_EQ(shown(b->icon->image()), "unchecked");
}

TEST_F(ButtonsTest, RadioGroupKeepsExactlyOneChecked) {
    auto group = ZDRadioButton::create();
    auto a = button("a", 0), b = button("b", 40), c = button("c", 80);
    for (const auto& x : {a, b, c})
        x->setStyle(2);
    b->setChecked(true);
    for (const auto& x : {a, b, c})
        group->add(x);
    EXPECT_EQ(group->text(), "b");  // taken from the checked button without a click

    auto checked = [&] {
        std::string s;
        for (const auto& x : {a, b, c})
            s += x->isChecked() ? "1" : "0";
        return s;
    };
    tap(*c);
    EXPECT_EQ(checked(), "001");
    EXPECT_EQ(group->text(), "c");
    EXPECT_EQ(std::any_cast<std::string>(group->value()), "c");
    tap(*c);  // the checked one again: nothing changes
    EXPECT_EQ(checked(), "001");
    tap(*a);
    EXPECT_EQ(checked(), "100");
    EXPECT_EQ(shown(c->icon->image()), "unradio");
}

class Status : public ZDCheckBoxDelegate {
public:
    std::vector<bool> seen;
    void checkBoxStatusChanged(bool checked) override { seen.push_back(checked); }
};

TEST_F(ButtonsTest, CheckBoxShowsItsStateHoweverItWasSet) {
    auto box = ZDCheckBox::create({0, 0, 100, 30});
    auto status = std::make_shared<Status>();
    box->cbDelegate = status;
    window->addSubview(box);
    EXPECT_EQ(shown(box->imageForState(ui::ControlStateNormal)), "darev_checkbox_no");
    tap(*box);
    EXPECT_EQ(shown(box->imageForState(ui::ControlStateNormal)), "darev_checkbox_yes");
    box->setChecked(false);
    EXPECT_EQ(shown(box->imageForState(ui::ControlStateNormal)), "darev_checkbox_no");
    tap(*box);
    EXPECT_EQ(status->seen, (std::vector<bool>{true, true}));
}

TEST_F(ButtonsTest, CustomButtonCyclesItsPressedIcons) {
    auto b = ZDCustomButton::create({0, 0, 100, 30});
    window->addSubview(b);
    b->setIconNor("n");
    b->setBgImg("bg", "bgp");
    b->setTextColor(ui::Color::black(), ui::Color::rgba(1, 0, 0));
    std::vector<std::string> icons;
    tap(*b);  // no pressed icons: the icon stays, the rest changes
    EXPECT_EQ(b->shownIconName(), "n");
    EXPECT_EQ(b->shownBgName(), "bgp");
    EXPECT_EQ(b->label()->textColor(), ui::Color::rgba(1, 0, 0));
    b->setIconPress("p0");  // pressed already and the first name: shown at once
    b->setIconPress("p1");
    b->setIconPress("p2");
    EXPECT_EQ(b->shownIconName(), "p0");
    for (int i = 0; i < 4; ++i) {
        tap(*b);
        icons.push_back(b->shownIconName());
    }
    EXPECT_EQ(icons, (std::vector<std::string>{"p0", "p1", "p2", "p0"}));
    b->resetButtonNormal();
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(b->shownIconName(), "n");
    EXPECT_EQ(b->label()->textColor(), ui::Color::black());
    tap(*b);
    EXPECT_EQ(b->shownIconName(), "p0");
}

class Catcher : public ZDFloatLayerDelegate {
public:
    int taps = 0;
    void onSingleTap(ZDFloatLayer&) override { ++taps; }
};

TEST_F(ButtonsTest, FloatLayerReportsTaps) {
    auto layer = ZDFloatLayer::create({0, 0, 320, 480});
    auto catcher = std::make_shared<Catcher>();
    layer->floatLayerDelegate = catcher;
    EXPECT_EQ(layer->view()->alpha(), 0.5);
    window->addSubview(layer->view());
    ui::TouchDriver(window).tap({100, 100});
    env.runUntilIdle();
    EXPECT_EQ(catcher->taps, 1);
}

}  // namespace
