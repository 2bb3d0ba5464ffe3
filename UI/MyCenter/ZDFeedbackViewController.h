// The feedback form of the settings page: a text of up to 400 characters (UTF-16 units) sent
// through the gateway's feedback request. The hint shows until the first edit (a touch on
// the mask over it, or a typed change); an empty or untouched text and a text too long only
// show a tip. The commit button stays disabled while a request is out; success thanks the
// shopper and closes the form, a failure shows the gateway's text and allows another try.
//
// Contract: main thread only; made with create(). Outstanding requests are dropped when the
// form goes, so no reply reaches it afterwards.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UI/Kit/ZDViewController.h"
#include "ui/BarButtonItem.h"
#include "ui/TextView.h"

class ZDFeedbackMaskView;

class ZDFeedbackMaskViewDelegate {
public:
    virtual ~ZDFeedbackMaskViewDelegate() = default;
    virtual void zdFeedbackMaskViewTouched(ZDFeedbackMaskView& mask) = 0;
};

// A transparent view over the hint: a touch that begins on it is reported.
class ZDFeedbackMaskView : public ui::View {
public:
    static std::shared_ptr<ZDFeedbackMaskView> create(const ui::Rect& frame);
    std::string className() const override { return "ZDFeedbackMaskView"; }
    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;
    std::weak_ptr<ZDFeedbackMaskViewDelegate> delegate;
};

class ZDFeedbackViewController : public ZDViewController,
                                 public ZDFeedbackMaskViewDelegate,
                                 public ui::TextViewDelegate {
public:
    static constexpr size_t kMaxLength = 400;
    static std::shared_ptr<ZDFeedbackViewController> create();
    ~ZDFeedbackViewController() override;
    std::string className() const override { return "ZDFeedbackViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void zdFeedbackMaskViewTouched(ZDFeedbackMaskView& mask) override;
    std::optional<bool> textViewShouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                                        const std::string& text) override;
    // The commit button's step.
    void commit();

    bool edited() const { return edited_; }
    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
    const std::shared_ptr<ZDFeedbackMaskView>& maskView() const { return maskView_; }
    const std::shared_ptr<ui::BarButtonItem>& commitButton() const { return commitButton_; }

private:
    void firstEdit();

    bool edited_ = false;
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ZDFeedbackMaskView> maskView_;
    std::shared_ptr<ui::BarButtonItem> commitButton_;
};
