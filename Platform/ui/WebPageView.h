// The drawing of a web page: the page's blocks (ui/WebPage.h) as the toolkit's own views,
// stacked top to bottom as a browser without styles shows them.
//
// Contract:
// - Main thread only. Made with create() for one parsed page; a new document gets a new view.
//   The web view puts it in its scroll view and lays it out with layoutForSize().
// - Text blocks become labels, one per run (a link's run is its own label, in the link
//   colour, and a tap on it follows the link); headings h1-h3 are bold at 20, 18 and 16
//   points, body text 15. Runs flow left to right and wrap; a run wider than the page wraps
//   within its own label.
// - Pictures are image views, fetched over net:: (http, https) or read from disk (file:, only
//   for a page from disk), scaled down to the width keeping their aspect; the width and
//   height attributes size them before (and instead of) the picture's own size. A picture
//   that has not arrived and has no size takes no room. A tap on a picture inside a link
//   follows the link.
// - Text, password, email, number and tel inputs (and inputs of types browsers show as text)
//   are text fields, password ones secure; text areas are text views; submit inputs and
//   <button>s are buttons. A submit button sends its form with the values typed into its
//   fields (and its own name and value when it has a name); other buttons do nothing, as
//   there is no script.
// - Pictures carry their element's id, and form controls their id or else their name, as
//   their accessibility identifier (so that scripts find a field without text).
// - Margins are 10 points; text is dark grey, on white when the page is opaque.
// - What the page asks of its web view goes through Actions; a picture that arrives asks for
//   the page to be laid out again (relayout). Pictures still loading are cancelled when the
//   view goes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/Color.h"
#include "ui/View.h"
#include "ui/WebPage.h"

namespace net {
class HttpRequest;
}

namespace ui {

class WebPageView final : public View {
public:
    using FormValues = std::vector<std::pair<std::string, std::string>>;
    struct Actions {
        std::function<void(const WebLink& link)> followLink;
        // The form and every field it sends, in order.
        std::function<void(const WebForm& form, const FormValues& fields)> submitForm;
        std::function<void()> relayout;  // a picture arrived: the page wants laying out again
        std::string userAgent;  // sent with every picture request
    };

    static constexpr double kMargin = 10;
    static constexpr double kBodyFontSize = 15;
    static Color textColor();
    static Color linkColor();

    static std::shared_ptr<WebPageView> create(std::shared_ptr<const WebPage> page, Actions actions,
                                               bool opaque);
    ~WebPageView() override;
    std::string className() const override { return "WebPageView"; }

    const std::shared_ptr<const WebPage>& page() const { return page_; }
    // Lays the page out in the viewport's width and sizes this view to it, at least as high as
    // the viewport; answers that size.
    Size layoutForSize(Size viewport);
    // What the form would send now: its fields with the values typed into them.
    FormValues formValues(size_t formIndex) const;
    // Pictures still loading.
    size_t pendingPictures() const { return fetches_.size(); }

private:
    struct Item {
        const WebBlock* block;
        size_t run = 0;  // for a text run
        std::shared_ptr<View> view;
    };
    struct Fetch;

    WebPageView() = default;
    void build();
    void addLinkTap(View& view, int link);
    void submit(const WebBlock& button);
    void fetchPicture(size_t item);
    // Takes a fetch off the list and answers its item; nullopt when it is no longer there.
    std::optional<size_t> endFetch(const Fetch* fetch);
    void pictureArrived(size_t item, const base::Data& data);
    Size pictureSize(const Item& item, double width) const;

    std::shared_ptr<const WebPage> page_;
    Actions actions_;
    bool opaque_ = true;
    std::vector<Item> items_;
    std::vector<std::shared_ptr<Fetch>> fetches_;
};

}  // namespace ui
