// Message boxes in one call, the busy box with a spinner, and the blocking question.
//
// Contract: main thread only. The kit remembers the alert of the last message-box call (the
// "current message box"; an earlier one stays on screen, only the reference moves) so that it
// can be taken down again, and the one busy box. The busy box gives up after 60 seconds on the
// run loop's clock and is replaced by a time-out message box. Delegates are held weakly by the
// alerts (the caller keeps them). Titles and button texts come from the string tables.
// An offset is a ui::Point, which tells the offset forms from the others.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/AlertView.h"
#include "ui/Geometry.h"

namespace base {
class Timer;
}

class ZDUIKits final {
public:
    using Delegate = std::shared_ptr<ui::AlertViewDelegate>;

    // The message-box family: the title defaults to "common_hint_title", the tag to 0, the
    // buttons to "common_ok"; the first button is the cancel button, the others follow in
    // order; an empty list gives no buttons. The offset moves the box by (x, y).
    static void messageBox(const std::string& message);
    static void messageBox(const std::string& message, const std::string& title);
    static void messageBox(const std::string& message, const std::string& title, int tag,
                           const Delegate& delegate);
    static void messageBox(const std::string& message, const std::string& title, int tag,
                           const Delegate& delegate, const std::vector<std::string>& buttons);
    static void messageBox(const std::string& message, ui::Point offset);
    static void messageBox(const std::string& message, const std::string& title, ui::Point offset);
    static void messageBox(const std::string& message, const std::string& title, int tag,
                           const Delegate& delegate, ui::Point offset);
    static void messageBox(const std::string& message, const std::string& title, int tag,
                           const Delegate& delegate, const std::vector<std::string>& buttons,
                           ui::Point offset);

    // Dismisses the current message box through index 0, at once, and forgets it.
    static void killCurrentMessageBox();
    // ModalAlert::queryWith with the title first: 0 for button1, 1 for button2.
    static unsigned modalMessageBox(const std::string& message, const std::string& title,
                                    const std::string& button1,
                                    const std::optional<std::string>& button2);

    // Shows the busy box titled "\n<text>", or retitles the one showing; (re)starts its
    // 60-second timer.
    static void showProcMsgBox(const std::string& text);
    static void hideProcMsgBox();
    static bool isProcMsgBoxShowing();
    // The timer's end: hides the busy box and shows "common_hint_timeout".
    static void procMsgBoxTimerProc(base::Timer& timer);

    // What the kit holds now (null when none).
    static std::shared_ptr<ui::AlertView> currentMessageBox();
    static std::shared_ptr<ui::AlertView> procMsgBox();

    static constexpr double kProcMsgBoxTimeout = 60;
};
