// The payment library's toast: a 34-point high box on a stretchable background with a text,
// and for any type but 0 room at its left (type 3: a white spinner there).
//
// Contract: main thread. The width computed for the last toast made is kept process-wide
// (toastViewWidth), which showToast reads.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

class NBRToastView final : public ui::View {
public:
    static constexpr double kHeight = 34;

    static std::shared_ptr<NBRToastView> create(const std::string& text, int toastType);
    std::string className() const override { return "NBRToastView"; }

    // Places the toast at the centre of its superview.
    void showToast();
    void dismissToast() {}
    static void presentToastWithin(const std::shared_ptr<ui::View>& view, int type, const std::string& text,
                                   double duration);

    static int toastViewWidth();

    double second = 300.0;
    int toastType = 0;
};
