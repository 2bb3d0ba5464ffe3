#include "UI/Kit/ModalAlert.h"

#include <memory>
#include <vector>

#include "UI/Kit/UIAlertViewAUTOHIDE.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"

namespace {

// The questions waiting now, the innermost last.
std::vector<const ModalAlertDelegate*>& waitingQuestions() {
    static std::vector<const ModalAlertDelegate*> waiting;
    return waiting;
}

}  // namespace

void ModalAlertDelegate::alertViewDidDismissWithButtonIndex(ui::AlertView&, int buttonIndex) {
    if (dismissed_)
        return;
    index_ = static_cast<unsigned>(buttonIndex);
    dismissed_ = true;
    currentLoop_->quit();
}

unsigned ModalAlert::queryWith(const std::string& title, const std::string& message,
                               const std::string& button1, const std::optional<std::string>& button2) {
    base::RunLoop& loop = base::RunLoop::current();
    auto delegate = std::make_shared<ModalAlertDelegate>(loop);
    std::vector<std::string> others;
    if (button2)
        others.push_back(*button2);
    auto alert = UIAlertViewAUTOHIDE::create(title, message, delegate, button1, others);
    alert->show();

    auto& waiting = waitingQuestions();
    waiting.push_back(delegate.get());
    // The stop of an outer question answered meanwhile ends this level instead: run again.
    while (!delegate->isDismissed())
        loop.run();
    waiting.pop_back();
    // ...and that outer question still waits for its own level to end.
    if (!waiting.empty() && waiting.back()->isDismissed())
        loop.quit();
    return delegate->index();
}

bool ModalAlert::ask(const std::string& question) {
    return queryWith(question, "", base::Bundle::localizedString("common_ok"),
                     base::Bundle::localizedString("common_cancel")) == 0;
}

bool ModalAlert::confirm(const std::string& statement) {
    return queryWith(statement, "", base::Bundle::localizedString("common_cancel"),
                     base::Bundle::localizedString("common_ok")) != 0;
}
