// The search tab's root page: a keyword field; confirming a keyword opens the item list for it.
//
// Contract: main thread only. Made with create(). Surrounding blanks are trimmed; an empty
// keyword opens nothing.
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"
#include "ui/TextField.h"

class SearchKeywordsViewController : public ZDViewController, public ui::TextFieldDelegate {
public:
    static std::shared_ptr<SearchKeywordsViewController> create();
    std::string className() const override { return "SearchKeywordsViewController"; }
    // The page starts below the navigation bar.
    void init() override;

    void viewDidLoad() override;
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;

    // Opens the item list for the keyword; false when it is blank.
    bool searchKeyword(const std::string& keyword);

    const std::shared_ptr<ui::TextField>& keywordField() const { return keywordField_; }

private:
    std::shared_ptr<ui::TextField> keywordField_;
};
