// The search bar of the home page, placed as the title view of its host's navigation bar.
// Confirming a search hands the trimmed keyword and its type (0 items, 1 shops) to the
// delegate; while a search is typed the host's right bar button is a cancel button, and
// cancelling or confirming tells the delegate searchWillEnd (which puts its own button back).
//
// Contract: main thread only. Made with initWithMode(mode, host); the host and the delegate
// are held weakly. galaDayEnable is decided from the clock when made.
#pragma once

#include <memory>
#include <string>

#include "ui/SearchBar.h"

namespace ui {
class BarButtonItem;
class ViewController;
}  // namespace ui

class MainSearchControllerDelegate {
public:
    virtual ~MainSearchControllerDelegate() = default;
    virtual void onBeginSearch(const std::string& keyword, int type) = 0;
    virtual void searchWillEnd() {}
};

class MainSearchController : public ui::SearchBarDelegate,
                             public std::enable_shared_from_this<MainSearchController> {
public:
    static std::shared_ptr<MainSearchController> initWithMode(int mode,
                                                              const std::shared_ptr<ui::ViewController>& host);

    void setDelegate(const std::shared_ptr<MainSearchControllerDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<MainSearchControllerDelegate> delegate() const { return delegate_.lock(); }

    int mode = 0;
    bool galaDayEnable = false;
    // 0 items, 1 shops: what a confirmed search looks for.
    int searchType = 0;
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }

    void searchBarTextDidBeginEditing(ui::SearchBar&) override;
    void searchBarSearchButtonClicked(ui::SearchBar&) override;
    void searchBarCancelButtonClicked(ui::SearchBar&) override;
    // The host's cancel button.
    void cancel();

private:
    std::weak_ptr<ui::ViewController> host_;
    std::weak_ptr<MainSearchControllerDelegate> delegate_;
    std::shared_ptr<ui::SearchBar> searchBar_;
};
