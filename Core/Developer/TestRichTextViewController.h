// A developer test screen: one fixed text with emoticon codes drawn through the shared rich
// text view, to check the emoticon pictures.
//
// Contract: main thread only; made with create(). Built into debug builds only.
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDRichTextParser.h"
#include "UI/Kit/ZDRichTextView.h"
#include "ui/ViewController.h"

class TestRichTextViewController : public ui::ViewController {
public:
    static constexpr char kText[] = "test test 飞吻 呼叫微笑";

    static std::shared_ptr<TestRichTextViewController> create();
    std::string className() const override { return "TestRichTextViewController"; }
    void viewDidLoad() override;
    // Lets the text view go (the platform asks this of a screen whose view is dropped).
    void viewDidUnload();

    std::shared_ptr<ZDRichTextView> textView;
    std::shared_ptr<ZDRichTextParser> parser;
};
