// The base of the delegate-built chat screen's input bar: it rides on the keyboard (moves up
// with it, back to the parent's bottom when it goes) and grows upward with its text field,
// telling its delegate how much room the list keeps. A subclass makes the text field and reacts
// to the keyboard through three hooks, which do nothing here.
//
// Contract: main thread; made with create() (which calls createTextInputView) and placed in its
// parent before the keyboard moves. The delegate is not retained. The keyboard is observed from
// creation until the bar goes.
#pragma once

#include <memory>
#include <string>

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "ui/View.h"

class ZDPZMessageInputView;

class ZDPZIMInputViewDelegate {
public:
    virtual ~ZDPZIMInputViewDelegate() = default;
    virtual void inputViewDidEndInput(ZDPZMessageInputView& bar, const std::string& text) = 0;
    // The keyboard of that height lies under the bar.
    virtual void inputViewWillExpand(ZDPZMessageInputView& bar, double height) = 0;
    // Nothing lies under the bar; its new top.
    virtual void inputViewWillUnexpand(ZDPZMessageInputView& bar, double top) = 0;
    // The text grew (negative: old height minus new) or shrank by this much.
    virtual void inputViewWillChangeHeight(ZDPZMessageInputView& bar, double difference) = 0;
};

class ZDPZMessageInputView : public ui::View {
public:
    template <class T = ZDPZMessageInputView>
    static std::shared_ptr<T> create(const ui::Rect& frame) {
        auto bar = std::shared_ptr<T>(new T());
        bar->initWithFrame(frame);
        bar->start();
        return bar;
    }
    ~ZDPZMessageInputView() override;
    std::string className() const override { return "ZDPZMessageInputView"; }

    // Hooks for a subclass: make the text field; the keyboard comes; the keyboard goes.
    virtual void createTextInputView() {}
    virtual void handleKeyboardShow() {}
    virtual void handleKeyboardHide() {}

    void keyboardWillShow(const base::Json& userInfo);
    void keyboardWillHide(const base::Json& userInfo);
    // The text field is about to change its height from `oldHeight` to `newHeight`: the bar
    // grows upward by the change, its bottom edge staying.
    void textViewWillChangeHeight(double oldHeight, double newHeight);

    std::weak_ptr<ZDPZIMInputViewDelegate> delegate;

protected:
    ZDPZMessageInputView() = default;

private:
    void slideTo(double y, const base::Json& userInfo);
    void start();
    std::vector<base::NotificationCenter::Token> keyboardTokens_;
};
