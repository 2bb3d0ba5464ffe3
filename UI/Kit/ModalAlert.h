// The blocking question: shows an alert and waits for the answer inside the call, by running
// the main run loop nested until a button has been chosen.
//
// Contract: main thread only. The call blocks its caller but not the main thread: while it
// waits, the nested loop keeps running touches, timers, network callbacks and notifications,
// so code that runs meanwhile may change state the caller relies on. The alert is made through
// UIAlertViewAUTOHIDE, so an outside scheme opening closes it through its "common_cancel"
// button. Questions may nest (one asked while another waits); each call returns only once its
// own alert has been dismissed, whatever order the answers come in.
#pragma once

#include <optional>
#include <string>

#include "ui/AlertView.h"

namespace base {
class RunLoop;
}

// Stops the run loop it was made with once the alert has been dismissed, and keeps the index.
class ModalAlertDelegate : public ui::AlertViewDelegate {
public:
    // initWithRunLoop:
    explicit ModalAlertDelegate(base::RunLoop& loop) : currentLoop_(&loop) {}
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int buttonIndex) override;

    // The index of the button that dismissed the alert.
    unsigned index() const { return index_; }
    bool isDismissed() const { return dismissed_; }

private:
    base::RunLoop* currentLoop_;  // not owned
    unsigned index_ = 0;
    bool dismissed_ = false;
};

class ModalAlert final {
public:
    // Shows `title` and `message` with button1 as the cancel button and button2 (when given) as
    // the only other one; answers the chosen index: 0 for button1, 1 for button2.
    static unsigned queryWith(const std::string& title, const std::string& message,
                              const std::string& button1, const std::optional<std::string>& button2);
    // The question with "common_ok" (0) and "common_cancel" (1); true for OK.
    static bool ask(const std::string& question);
    // The statement with "common_cancel" (0) and "common_ok" (1); true for OK.
    static bool confirm(const std::string& statement);
};
