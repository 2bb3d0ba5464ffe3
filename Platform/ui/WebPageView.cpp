// Builds the views of a page's blocks, lays them out top to bottom and fetches its pictures
// (see the contract in WebPageView.h).
#include "ui/WebPageView.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "net/HttpRequest.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace ui {

namespace {

constexpr double kBlockGap = 8;     // between blocks
constexpr double kHeadingGap = 12;  // above a heading
constexpr double kFieldHeight = 32;
constexpr double kTextAreaHeight = 96;
constexpr double kButtonHeight = 34;
constexpr double kButtonPadding = 12;  // on each side of a button's title
constexpr double kButtonMinimumWidth = 80;

Font fontForHeading(int level) {
    switch (level) {
    case 1: return Font::boldSystemFont(20);
    case 2: return Font::boldSystemFont(18);
    case 3: return Font::boldSystemFont(16);
    default: return Font::systemFont(WebPageView::kBodyFontSize);
    }
}

Size measure(const Label& label, double width) {
    Size size = label.sizeThatFits({width, 0});
    return {std::ceil(size.width), std::ceil(size.height)};
}

// The width of the space between two words in `font`.
double spaceWidth(const Font& font) {
    auto label = Label::create();
    label->setFont(font);
    label->setText("x x");
    const double spaced = label->sizeThatFits({0, 0}).width;
    label->setText("xx");
    return std::max(0.0, spaced - label->sizeThatFits({0, 0}).width);
}

// What scripts and assistive tools find a form control by: its id, else its name.
std::string identifier(const WebBlock& block) {
    return block.id.empty() ? block.name : block.id;
}

bool isHttp(const std::string& url) {
    const std::string scheme = urlScheme(url);
    return scheme == "http" || scheme == "https";
}

}  // namespace

struct WebPageView::Fetch {
    size_t item = 0;
    std::shared_ptr<net::HttpRequest> http;  // null for a file read
};

Color WebPageView::textColor() {
    return Color::white(0.2);
}

Color WebPageView::linkColor() {
    return Color::rgba(0.0, 0.4, 0.87);
}

std::shared_ptr<WebPageView> WebPageView::create(std::shared_ptr<const WebPage> page, Actions actions,
                                                 bool opaque) {
    std::shared_ptr<WebPageView> view(new WebPageView());
    view->initWithFrame({});
    view->page_ = std::move(page);
    view->actions_ = std::move(actions);
    view->opaque_ = opaque;
    view->build();
    return view;
}

WebPageView::~WebPageView() {
    for (auto& fetch : fetches_) {
        if (fetch->http)
            fetch->http->clearDelegatesAndCancel();
    }
}

void WebPageView::build() {
    setBackgroundColor(opaque_ ? Color::whiteColor() : Color::clear());
    if (!page_)
        return;
    for (const WebBlock& block : page_->blocks()) {
        switch (block.kind) {
        case WebBlock::Kind::Text:
            for (size_t r = 0; r < block.runs.size(); ++r) {
                const WebTextRun& run = block.runs[r];
                auto label = Label::create();
                label->setFont(fontForHeading(block.heading));
                label->setTextColor(run.link >= 0 ? linkColor() : textColor());
                label->setBackgroundColor(Color::clear());
                label->setLineBreakMode(LineBreakMode::WordWrap);
                label->setText(run.text);
                if (run.link >= 0)
                    addLinkTap(*label, run.link);
                items_.push_back({&block, r, label});
                addSubview(label);
            }
            break;
        case WebBlock::Kind::Image: {
            auto picture = ImageView::create();
            picture->setContentMode(ContentMode::ScaleToFill);
            picture->accessibilityIdentifier = block.id;
            if (block.link >= 0)
                addLinkTap(*picture, block.link);
            items_.push_back({&block, 0, picture});
            addSubview(picture);
            fetchPicture(items_.size() - 1);
            break;
        }
        case WebBlock::Kind::Field: {
            auto field = TextField::create();
            field->setBorderStyle(TextBorderStyle::RoundedRect);
            field->setFont(Font::systemFont(kBodyFontSize));
            field->setTextColor(textColor());
            field->setPlaceholder(block.placeholder);
            field->setText(block.text);
            field->setSecureTextEntry(block.type == "password");
            field->accessibilityIdentifier = identifier(block);
            items_.push_back({&block, 0, field});
            addSubview(field);
            break;
        }
        case WebBlock::Kind::TextArea: {
            auto area = TextView::create();
            area->setFont(Font::systemFont(kBodyFontSize));
            area->setTextColor(textColor());
            area->setText(block.text);
            area->accessibilityIdentifier = identifier(block);
            area->layer()->setBorderWidth(1);
            area->layer()->setBorderColor(Color::white(0.75));
            area->layer()->setCornerRadius(4);
            items_.push_back({&block, 0, area});
            addSubview(area);
            break;
        }
        case WebBlock::Kind::Button: {
            auto button = Button::create();
            button->setTitle(block.text, ControlStateNormal);
            button->accessibilityIdentifier = identifier(block);
            button->setTitleColor(textColor(), ControlStateNormal);
            button->setTitleColor(linkColor(), ControlStateHighlighted);
            button->titleLabel()->setFont(Font::systemFont(kBodyFontSize));
            button->setBackgroundColor(Color::white(0.93));
            button->layer()->setBorderWidth(1);
            button->layer()->setBorderColor(Color::white(0.75));
            button->layer()->setCornerRadius(6);
            if (block.type == "submit") {
                std::weak_ptr<Responder> weak = weak_from_this();
                const WebBlock* submitter = &block;
                button->addTarget(nullptr, [weak, submitter](Control&, unsigned) {
                    if (auto self = weak.lock())
                        static_cast<WebPageView&>(*self).submit(*submitter);
                }, ControlEventTouchUpInside);
            }
            items_.push_back({&block, 0, button});
            addSubview(button);
            break;
        }
        }
    }
}

void WebPageView::addLinkTap(View& view, int link) {
    view.userInteractionEnabled = true;
    std::weak_ptr<Responder> weak = weak_from_this();
    auto tap = TapGestureRecognizer::create([weak, link](GestureRecognizer&) {
        auto self = weak.lock();
        if (!self)
            return;
        auto& pageView = static_cast<WebPageView&>(*self);
        const auto& links = pageView.page_->links();
        if (link >= 0 && static_cast<size_t>(link) < links.size() && pageView.actions_.followLink)
            pageView.actions_.followLink(links[static_cast<size_t>(link)]);
    });
    view.addGestureRecognizer(tap);
}

WebPageView::FormValues WebPageView::formValues(size_t formIndex) const {
    if (!page_ || formIndex >= page_->forms().size())
        return {};
    FormValues fields = page_->forms()[formIndex].fields;
    for (const Item& item : items_) {
        const WebBlock& block = *item.block;
        if (block.form != static_cast<int>(formIndex) || block.field < 0 ||
            static_cast<size_t>(block.field) >= fields.size())
            continue;
        if (block.kind == WebBlock::Kind::Field)
            fields[static_cast<size_t>(block.field)].second = static_cast<TextField&>(*item.view).text();
        else if (block.kind == WebBlock::Kind::TextArea)
            fields[static_cast<size_t>(block.field)].second = static_cast<TextView&>(*item.view).text();
    }
    return fields;
}

void WebPageView::submit(const WebBlock& button) {
    if (button.form < 0 || !actions_.submitForm)
        return;
    const auto formIndex = static_cast<size_t>(button.form);
    FormValues fields = formValues(formIndex);
    // The button that sent the form is sent with it when it has a name, as browsers do.
    if (!button.name.empty())
        fields.emplace_back(button.name, button.value);
    auto keep = page_;  // the form lives in it
    actions_.submitForm(page_->forms()[formIndex], fields);
}

// --- pictures ------------------------------------------------------------------------------

void WebPageView::fetchPicture(size_t item) {
    const std::string& url = items_[item].block->url;
    std::weak_ptr<Responder> weak = weak_from_this();
    auto fetch = std::make_shared<Fetch>();
    fetch->item = item;
    if (isHttp(url)) {
        auto http = net::HttpRequest::create(url);
        if (!actions_.userAgent.empty())
            http->requestHeaders.set("User-Agent", actions_.userAgent);
        const Fetch* raw = fetch.get();
        auto ended = [weak, raw](net::HttpRequest& request) {
            auto self = weak.lock();
            if (!self)
                return;
            auto& pageView = static_cast<WebPageView&>(*self);
            const auto index = pageView.endFetch(raw);
            const int status = request.responseStatusCode();
            if (index && !request.error() && status >= 200 && status < 300)
                pageView.pictureArrived(*index, request.responseData());
        };
        http->completionBlock = ended;
        http->failedBlock = ended;
        fetch->http = http;
        fetches_.push_back(fetch);
        http->startAsynchronous();
    } else if (urlScheme(url) == "file" && urlScheme(page_->url()) == "file") {
        // Only a page from disk may show pictures from disk: a page from the network must not
        // reach into the phone's files.
        fetches_.push_back(fetch);
        const Fetch* raw = fetch.get();
        base::RunLoop::main().post(weak, [this, raw, url] {
            const auto index = endFetch(raw);
            if (!index)
                return;
            auto path = fileURLPath(url);
            auto data = path ? base::readFile(*path) : std::nullopt;
            if (data)
                pictureArrived(*index, *data);
        });
    }
}

std::optional<size_t> WebPageView::endFetch(const Fetch* fetch) {
    auto it = std::find_if(fetches_.begin(), fetches_.end(), [fetch](const auto& f) { return f.get() == fetch; });
    if (it == fetches_.end())
        return std::nullopt;
    const size_t item = (*it)->item;
    fetches_.erase(it);
    return item;
}

void WebPageView::pictureArrived(size_t item, const base::Data& data) {
    auto image = Image::withData(data);
    if (!image || item >= items_.size())
        return;
    static_cast<ImageView&>(*items_[item].view).setImage(std::move(image));
    if (actions_.relayout)
        actions_.relayout();
}

Size WebPageView::pictureSize(const Item& item, double width) const {
    const WebBlock& block = *item.block;
    auto image = static_cast<const ImageView&>(*item.view).image();
    Size natural = image ? image->size() : Size{0, 0};
    Size size{block.width, block.height};
    if (size.width > 0 && size.height <= 0)
        size.height = natural.width > 0 ? size.width * natural.height / natural.width : 0;
    else if (size.height > 0 && size.width <= 0)
        size.width = natural.height > 0 ? size.height * natural.width / natural.height : 0;
    else if (size.width <= 0 && size.height <= 0)
        size = natural;
    if (size.width > width && size.width > 0) {
        size.height = size.height * width / size.width;
        size.width = width;
    }
    if (size.width <= 0 || size.height <= 0)
        return {0, 0};
    return {std::round(size.width), std::round(size.height)};
}

// --- layout --------------------------------------------------------------------------------

Size WebPageView::layoutForSize(Size viewport) {
    const double width = viewport.width;
    const double content = width - 2 * kMargin;
    double y = kMargin;
    bool placedAny = false;
    // Moves `y` past the gap above a block that takes room.
    auto beginBlock = [&](const WebBlock& block) {
        if (placedAny)
            y += block.kind == WebBlock::Kind::Text && block.heading > 0 ? kHeadingGap : kBlockGap;
        placedAny = true;
    };
    if (content < 1) {
        // Too narrow to show anything.
        for (const Item& item : items_)
            item.view->setFrame({});
        setFrame({0, 0, std::max(0.0, width), std::max(0.0, viewport.height)});
        return frame().size;
    }
    // The width of a space in each heading level's font (0 to 3), measured once per layout.
    double spaces[4] = {-1, -1, -1, -1};
    size_t i = 0;
    while (i < items_.size()) {
        const WebBlock& block = *items_[i].block;
        switch (block.kind) {
        case WebBlock::Kind::Text: {
            beginBlock(block);
            double& space = spaces[block.heading >= 1 && block.heading <= 3 ? block.heading : 0];
            if (space < 0)
                space = spaceWidth(fontForHeading(block.heading));
            double x = 0, lineHeight = 0;
            for (; i < items_.size() && items_[i].block == &block; ++i) {
                auto& label = static_cast<Label&>(*items_[i].view);
                label.setNumberOfLines(1);
                const Size one = measure(label, 0);
                double lead = x > 0 && block.runs[items_[i].run].spaceBefore ? space : 0;
                if (x > 0 && x + lead + one.width > content) {  // on to the next line
                    y += lineHeight;
                    x = lineHeight = lead = 0;
                }
                if (x == 0 && one.width > content) {
                    // Wider than the page: it wraps in its own label, and what follows starts
                    // below it.
                    label.setNumberOfLines(0);
                    const Size many = measure(label, content);
                    label.setFrame({kMargin, y, content, many.height});
                    y += many.height;
                    continue;
                }
                label.setFrame({kMargin + x + lead, y, one.width, one.height});
                x += lead + one.width;
                lineHeight = std::max(lineHeight, one.height);
            }
            y += lineHeight;
            continue;
        }
        case WebBlock::Kind::Image: {
            const Size size = pictureSize(items_[i], content);
            if (size.width > 0) {
                beginBlock(block);
                items_[i].view->setFrame({kMargin, y, size.width, size.height});
                y += size.height;
            } else {
                items_[i].view->setFrame({kMargin, y, 0, 0});
            }
            break;
        }
        case WebBlock::Kind::Field:
            beginBlock(block);
            items_[i].view->setFrame({kMargin, y, content, kFieldHeight});
            y += kFieldHeight;
            break;
        case WebBlock::Kind::TextArea:
            beginBlock(block);
            items_[i].view->setFrame({kMargin, y, content, kTextAreaHeight});
            y += kTextAreaHeight;
            break;
        case WebBlock::Kind::Button: {
            beginBlock(block);
            auto& button = static_cast<Button&>(*items_[i].view);
            const Size title = measure(*button.titleLabel(), 0);
            const double buttonWidth =
                std::min(content, std::max(kButtonMinimumWidth, title.width + 2 * kButtonPadding));
            button.setFrame({kMargin, y, buttonWidth, kButtonHeight});
            y += kButtonHeight;
            break;
        }
        }
        ++i;
    }
    y += kMargin;
    setFrame({0, 0, width, std::max(y, viewport.height)});
    return frame().size;
}

}  // namespace ui
