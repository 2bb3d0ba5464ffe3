#include "UI/Login/MyDarevLoginView.h"

#include "Assist/ZDImage.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "base/Bundle.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/TextLayout.h"

std::shared_ptr<MyDarevLoginView> MyDarevLoginView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<MyDarevLoginView>(new MyDarevLoginView());
    view->initWithFrame(frame);
    return view;
}

void MyDarevLoginView::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    if (auto tile = ZDImage::imageNamed("darev_bg_main"))
        context.drawTiledImage(*tile, rect);
    if (auto textBox = ZDImage::imageNamed("darev_bg_login_textbox_2line")) {
        const ui::Size size = textBox->size();
        context.drawImage(*textBox, {kTextBoxLeft, kTextBoxTop, size.width, size.height});
    }

    using Screen = MyDarevLoginViewController;
    const ui::Font font = ui::Font::systemFont(Screen::kFontSize);
    const ui::Color color = ui::Color::rgba(26 / 255.0, 26 / 255.0, 26 / 255.0);
    auto drawLabel = [&](const char* key, double rowTop) {
        const std::string label = base::Bundle::localizedString(key);
        const ui::Size size = ui::sizeWithFont(label, font);
        ui::drawText(context, label,
                     {kLabelLeft, rowTop + (Screen::kRowHeight - size.height) / 2, size.width,
                      size.height},
                     font, color);
    };
    drawLabel("MyDarev_Login_User", Screen::kUserRowTop);
    drawLabel("MyDarev_Login_pwd", Screen::kPwdRowTop);

    if (auto watermark = ZDImage::imageNamed("darev_logo_login_watermark")) {
        const ui::Size size = watermark->size();
        context.drawImage(*watermark, {(bounds().width() - size.width) / 2, kWatermarkTop,
                                       size.width, size.height});
    }
}
