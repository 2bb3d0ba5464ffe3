#include "UI/Login/ZDValidateCodeView.h"

#include "Assist/ZDImage.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/TextLayout.h"

std::shared_ptr<ZDValidateCodeView> ZDValidateCodeView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<ZDValidateCodeView>(new ZDValidateCodeView());
    view->initWithFrame(frame);
    return view;
}

void ZDValidateCodeView::setPromptMsg(const std::string& prompt) {
    promptMsg_ = prompt;
    setNeedsDisplay();
}

double ZDValidateCodeView::promptHeight(const std::string& prompt) {
    if (prompt.empty()) return 0;
    return ui::sizeWithFont(prompt, promptFont()).height;
}

void ZDValidateCodeView::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    if (auto tile = ZDImage::imageNamed("darev_bg_main"))
        context.drawTiledImage(*tile, rect);

    const double h = promptHeight(promptMsg_);
    const double width = bounds().width();
    context.save();
    context.setShadow({0, 1}, 1, ui::Color::whiteColor());
    ui::drawText(context, promptMsg_, {0, kPromptTop, width, h}, promptFont(),
                 ui::Color::rgba(26 / 255.0, 26 / 255.0, 26 / 255.0),
                 ui::LineBreakMode::TruncateTail, ui::TextAlignment::Center);
    context.restore();

    double y = h + kCodeBackgroundGap;
    if (auto codeBackground = ZDImage::imageNamed("darev_bg_vcode_codebg")) {
        const ui::Size size = codeBackground->size();
        context.drawImage(*codeBackground, {(width - size.width) / 2, y, size.width, size.height});
        y += size.height;
    }
    if (auto textBox = ZDImage::imageNamed("darev_bg_code_textbox_1line")) {
        const ui::Size size = textBox->size();
        context.drawImage(*textBox,
                          {(width - size.width) / 2, y + kTextBoxGap, size.width, size.height});
    }
}
