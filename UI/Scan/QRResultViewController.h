// Shows a scanned code that leads to no page of its own: a link (with a button that opens it
// in the in-app web page), a plain text, or the message that nothing was found.
//
// A link that ends with a gift marker opens the approved gift page only when its address is
// https on one of the app server's hosts (ScanRouting::isApprovedSecurityUrl); any other such
// link opens as a plain page, so a printed code cannot send the app's signed request to a host
// of its choosing.
//
// Contract: main thread only; made with initWithType(); the delegate is not owned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/ViewController.h"

namespace ui {
class Button;
class TextView;
}  // namespace ui

class QRResultViewController;

enum QRResultType : int32_t {
    QRResultTypeLink = 0,
    QRResultTypeText = 1,
    QRResultTypeEmpty = 2,
};

class QRResultViewControllerDelegate {
public:
    virtual ~QRResultViewControllerDelegate() = default;
    // Optional: true when the delegate took the back button's part (the screen stays).
    virtual bool qrResultViewControllerBack(QRResultViewController&) { return false; }
};

class QRResultViewController : public ui::ViewController {
public:
    static std::shared_ptr<QRResultViewController> initWithType(int32_t type, const std::string& content);
    std::string className() const override { return "QRResultViewController"; }
    void viewDidLoad() override;

    // The open button: the link in the in-app web page, pushed on this screen's navigation.
    void actionShow();
    // Back: the delegate's answer, else a pop.
    void actionBack();

    int32_t resultType = QRResultTypeText;
    std::string resultContent;
    std::shared_ptr<ui::TextView> resultTextView;
    std::shared_ptr<ui::Button> actionButton;
    std::weak_ptr<QRResultViewControllerDelegate> delegate;

protected:
    QRResultViewController() = default;
};
