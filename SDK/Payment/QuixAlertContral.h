// The payment library's own alert: a full-screen view (it takes every touch while shown)
// with a black backdrop (tag 1003) and a box (tag 1004) holding a title, a message and one
// or two buttons; and its one-per-process controller that lays it over the first window.
//
// Contract: showAlert and dismissAlert may be called from any thread; they run themselves on
// the main thread and wait. One alert at a time: a second showAlert while one is shown is
// ignored. The box holds its delegate strongly until the alert goes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Payment/QuixButtonInfo.h"
#include "ui/Button.h"
#include "ui/View.h"

class QuixAlertViewBox final : public ui::View {
public:
    static constexpr double kWidth = 310;

    static std::shared_ptr<QuixAlertViewBox> create(const std::optional<std::string>& title,
                                                    const std::optional<std::string>& message,
                                                    std::shared_ptr<QuixAlertDelegate> delegate,
                                                    std::vector<QuixButtonInfo> buttons);
    std::string className() const override { return "QuixAlertViewBox"; }

    std::optional<QuixButtonInfo> getJsonButtonWithIndex(size_t index) const;
    void onebtnClick() { btnClick(0); }
    void twobtnClick() { btnClick(0); }
    void threebtnClick() { btnClick(1); }
    void btnClick(size_t index);

    double layoutHeight() const { return layoutHeight_; }

private:
    void build(const std::optional<std::string>& title, const std::optional<std::string>& message);
    std::shared_ptr<ui::Button> makeButton(const ui::Rect& frame, const char* image,
                                           const char* pressedImage, size_t index);

    std::shared_ptr<QuixAlertDelegate> delegate_;
    std::vector<QuixButtonInfo> buttons_;
    double layoutHeight_ = 0;
};

class QuixAlertView final : public ui::View {
public:
    static constexpr int kBackdropTag = 1003;
    static constexpr int kBoxTag = 1004;

    static std::shared_ptr<QuixAlertView> create(const std::optional<std::string>& title,
                                                 const std::optional<std::string>& message,
                                                 std::shared_ptr<QuixAlertDelegate> delegate,
                                                 std::vector<QuixButtonInfo> buttons);
    std::string className() const override { return "QuixAlertView"; }

    std::shared_ptr<ui::View> backdrop() const { return viewTagged(kBackdropTag); }
    std::shared_ptr<QuixAlertViewBox> box() const;

private:
    std::shared_ptr<ui::View> viewTagged(int tag) const;
};

class QuixAlertContral final {
public:
    static std::shared_ptr<QuixAlertContral> shared();

    void showAlert(const std::optional<std::string>& title, const std::optional<std::string>& message,
                   std::shared_ptr<QuixAlertDelegate> delegate, std::vector<QuixButtonInfo> buttons);
    void dismissAlert();

    // The alert built last (shown or not).
    std::shared_ptr<QuixAlertView> currentAlert() const { return alert_; }
    bool isShowing() const;

private:
    std::shared_ptr<QuixAlertView> alert_;
};
