#include "Core/Developer/TestActionJumpController.h"

#include "Assist/ZDImage.h"
#include "Core/ActionEngine.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/TextField.h"

void TestActionJumpController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle("统一跳转协议测试");
    view()->setBackgroundColor(ui::Color::gray());
    actionField = ui::TextField::create({10, 74, 300, 30});
    if (auto background = ZDImage::imageNamed("darev_bg_order_search")) actionField->setBackground(background->stretchable(4, 4));
    actionField->keyboardType = ui::KeyboardType::NumbersAndPunctuation;
    actionField->returnKeyType = ui::ReturnKeyType::Done;
    actionField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    actionField->setText("item:id=");
    actionField->accessibilityIdentifier = "actionField";
    view()->addSubview(actionField);

    goButton = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
    goButton->setFrame({80, 74 + 30 + 10, 50, 40});
    goButton->setTitle("GO!!!", ui::ControlStateNormal);
    goButton->setBackgroundColor(ui::Color::rgba(0, 1, 0));
    goButton->layer()->setCornerRadius(6);
    std::weak_ptr<TestActionJumpController> weak = std::static_pointer_cast<TestActionJumpController>(shared_from_this());
    goButton->addTarget(shared_from_this(), [weak](ui::Control&, unsigned) {
        if (auto screen = weak.lock()) screen->go();
    }, ui::ControlEventTouchUpInside);
    view()->addSubview(goButton);
}

void TestActionJumpController::go() {
    const std::string text = actionField ? actionField->text() : std::string();
    if (text.empty()) return;
    view()->endEditing(true);
    ActionEngine::sharedInstance()->doAction(text, navigationController(), base::Json());
}
