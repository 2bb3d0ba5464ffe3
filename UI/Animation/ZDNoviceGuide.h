// A first-use hint a screen describes: the view it points at, on which side of the view's
// centre it appears (1 left, 2 right, 3 above, 4 below, anything else centred) and whether it
// shows a tap (type 0) or a swipe (type 1). A screen lists its records by answering
// noviceGuide() and posts "notifyNoviceGuide" through ZDNoviceGuideSource::postNoviceGuide;
// the pop-tip manager (ZDPopTip) shows them.
//
// Contract: main thread only. The object a record points at is not retained; a record revived
// from a keyed archive owns the object decoded with it, since nothing else holds that one.
// Archive keys: "object" (written when the object is an archivable object; views are not),
// "direction", "type", "isDisplayed".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/KeyedArchive.h"
#include "base/Reflection.h"

namespace ui {
class View;
}

class ZDNoviceGuide : public base::Object {
    DAREV_OBJECT(ZDNoviceGuide, base::Object);

    bool isDisplayed = false;
    int direction = 0;
    int type = 0;

    ZDNoviceGuide() = default;
    static std::shared_ptr<ZDNoviceGuide> create() { return std::make_shared<ZDNoviceGuide>(); }

    // The object the hint points at; setting one forgets the other kind.
    void setObject(const std::shared_ptr<ui::View>& view);
    void setObject(const std::shared_ptr<base::Object>& object);
    // The object when it is a view that is still there; null otherwise.
    std::shared_ptr<ui::View> objectView() const { return view_.lock(); }
    // The object when it is some other object that is still there; null otherwise.
    std::shared_ptr<base::Object> otherObject() const { return other_.lock(); }

    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;

private:
    std::weak_ptr<ui::View> view_;
    std::weak_ptr<base::Object> other_;
    std::shared_ptr<base::Object> decoded_;
};

// What an object that posts "notifyNoviceGuide" offers.
class ZDNoviceGuideSource {
public:
    static constexpr const char* kNotification = "notifyNoviceGuide";

    virtual ~ZDNoviceGuideSource() = default;
    // The records to show; nullopt when the object offers none (it then changes nothing).
    virtual std::optional<std::vector<std::shared_ptr<ZDNoviceGuide>>> noviceGuide() { return std::nullopt; }
    // The class name the shown hints are recorded under in the user defaults.
    virtual std::string className() const = 0;

    // Posts "notifyNoviceGuide" on the default centre with `source` as its object.
    static void postNoviceGuide(const std::shared_ptr<ZDNoviceGuideSource>& source);
    // During postNoviceGuide: the source whose post is being delivered when `object` is it;
    // null for any other post of the name (an object of unknown kind).
    static std::shared_ptr<ZDNoviceGuideSource> sourceOfPost(const void* object);
};
