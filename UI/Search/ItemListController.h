// The item search list page, in the form the shell opens it: made with create(), given a
// keyword, a category id and a title (the opener's; it is the navigation title). It shows the
// search it was given.
//
// Contract: main thread only; a ZDViewController.
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"

namespace ui {
class Label;
}

class ItemListController : public ZDViewController {
public:
    static std::shared_ptr<ItemListController> create() { return ZDViewController::create<ItemListController>(); }
    std::string className() const override { return "ItemListController"; }

    const std::string& keyword() const { return keyword_; }
    void setKeyword(const std::string& keyword);
    const std::string& categoryId() const { return categoryId_; }
    void setCategoryId(const std::string& categoryId);

    void viewDidLoad() override;
    // "keyword" and, when given, "cat:<category id>".
    const std::shared_ptr<ui::Label>& searchLabel() const { return searchLabel_; }

private:
    void showSearch();

    std::string keyword_;
    std::string categoryId_;
    std::shared_ptr<ui::Label> searchLabel_;
};
