// A button of the payment library's alert: its title and the action text the handler
// compares ("cancel", "exit", "confirm", "netError_retry", "netError_cancel").
#pragma once

#include <string>

struct QuixButtonInfo {
    std::string label;
    std::string action;
};

// Receives the pressed button of a library alert. The alert does not close itself: the
// handler dismisses it.
class QuixAlertDelegate {
public:
    virtual ~QuixAlertDelegate() = default;
    virtual void alertShow(const QuixButtonInfo& info) = 0;
};
