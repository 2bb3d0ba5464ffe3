// The background of the check-code page: the app's tiled backdrop, the prompt in one centred
// line near the top, the frame of the code picture and the frame of the code field below it.
//
// Contract: main thread only. Made with create(); the page lays its controls over the frames
// this view draws (see promptHeight()).
#pragma once

#include <memory>
#include <string>

#include "ui/Font.h"
#include "ui/View.h"

class ZDValidateCodeView : public ui::View {
public:
    static constexpr double kPromptTop = 10;
    static constexpr double kPromptFontSize = 14;
    static constexpr double kCodeBackgroundGap = 20;  // prompt height to the picture frame
    static constexpr double kTextBoxGap = 15;         // picture frame to the field frame

    static std::shared_ptr<ZDValidateCodeView> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDValidateCodeView"; }

    const std::string& promptMsg() const { return promptMsg_; }
    void setPromptMsg(const std::string& prompt);

    // The height of a prompt in the 14-point system font (0 for none).
    static double promptHeight(const std::string& prompt);
    static ui::Font promptFont() { return ui::Font::systemFont(kPromptFontSize); }

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    std::optional<std::string> dumpText() const override { return promptMsg_; }

protected:
    ZDValidateCodeView() = default;

private:
    std::string promptMsg_;
};
