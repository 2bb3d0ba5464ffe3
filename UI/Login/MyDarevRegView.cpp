#include "UI/Login/MyDarevRegView.h"

#include <vector>

#include "Assist/ZDImage.h"
#include "base/Bundle.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/TextLayout.h"

namespace {

struct Text {
    std::string text;
    ui::Font font;
    ui::LineBreakMode mode;
};

// The three texts in drawing order.
std::vector<Text> texts() {
    const ui::Font plain = ui::Font::systemFont(MyDarevRegView::kFontSize);
    return {
        {base::Bundle::localizedString("Register_message_title"), plain,
         ui::LineBreakMode::TruncateTail},
        {base::Bundle::localizedString("Register_message_detail"), plain,
         ui::LineBreakMode::WordWrap},
        {base::Bundle::localizedString("Register_phone_num"),
         ui::Font::boldSystemFont(MyDarevRegView::kFontSize), ui::LineBreakMode::WordWrap},
    };
}

double heightOf(const Text& item, double width) {
    return ui::sizeWithFont(item.text, item.font, {width, ui::kUnlimited}, item.mode).height;
}

}  // namespace

std::shared_ptr<MyDarevRegView> MyDarevRegView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<MyDarevRegView>(new MyDarevRegView());
    view->initWithFrame(frame);
    return view;
}

double MyDarevRegView::textsBottom(double width) {
    double y = kTitleTop;
    bool first = true;
    for (const Text& item : texts()) {
        if (!first)
            y += kTextGap;
        first = false;
        y += heightOf(item, width);
    }
    return y;
}

void MyDarevRegView::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    if (auto tile = ZDImage::imageNamed("darev_bg_main"))
        context.drawTiledImage(*tile, rect);
    const double width = bounds().width();
    if (auto icon = ZDImage::imageNamed("darev_icon_quickreg_sms")) {
        const ui::Size size = icon->size();
        context.drawImage(*icon, {(width - size.width) / 2, kIconTop, size.width, size.height});
    }
    const ui::Color color = ui::Color::rgba(26 / 255.0, 26 / 255.0, 26 / 255.0);
    double y = kTitleTop;
    for (const Text& item : texts()) {
        const double height = heightOf(item, width);
        ui::drawText(context, item.text, {0, y, width, height}, item.font, color, item.mode,
                     ui::TextAlignment::Center);
        y += height + kTextGap;
    }
}
