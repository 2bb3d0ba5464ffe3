#include "Core/Developer/TestRichTextViewController.h"

#include "UI/Kit/EmoticonFactory.h"
#include "ui/TextLayout.h"

std::shared_ptr<TestRichTextViewController> TestRichTextViewController::create() {
    auto controller = std::make_shared<TestRichTextViewController>();
    controller->init();
    return controller;
}

void TestRichTextViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto emoticons = EmoticonFactory::shareInstance();
    textView = ZDRichTextView::create({0, 0, 320, 368});
    textView->imgProvider = emoticons;
    view()->addSubview(textView);
    parser = std::make_shared<ZDRichTextParser>();
    parser->delegate = emoticons;
    const ui::AttributedString text = parser->attrStringFromString(kText);
    ui::TextContainer container;
    container.width = 320;
    const ui::Size size = ui::TextLayout(text, container).size();
    textView->setFrame({0, 0, size.width, size.height});
    textView->setBackgroundColor(ui::Color::whiteColor());
    textView->attachImages(parser->images, text);
}

void TestRichTextViewController::viewDidUnload() {
    if (textView) textView->removeFromSuperview();
    textView.reset();
}
