#include "UI/Animation/ZDNoviceGuide.h"

#include "base/NotificationCenter.h"
#include "ui/View.h"

DAREV_REGISTER(ZDNoviceGuide, DAREV_PROPERTY(isDisplayed), DAREV_PROPERTY(direction), DAREV_PROPERTY(type));

namespace {

// The source being posted now (main thread only; posts nest, so the previous one is restored).
std::shared_ptr<ZDNoviceGuideSource>& postingSource() {
    static std::shared_ptr<ZDNoviceGuideSource> source;
    return source;
}

}  // namespace

void ZDNoviceGuide::setObject(const std::shared_ptr<ui::View>& view) {
    view_ = view;
    other_.reset();
    decoded_.reset();
}

void ZDNoviceGuide::setObject(const std::shared_ptr<base::Object>& object) {
    other_ = object;
    view_.reset();
    decoded_.reset();
}

void ZDNoviceGuide::encodeWithCoder(base::Coder& coder) const {
    if (auto object = other_.lock())
        coder.encodeObject("object", object);
    coder.encodeInt("direction", direction);
    coder.encodeInt("type", type);
    coder.encodeBool("isDisplayed", isDisplayed);
}

bool ZDNoviceGuide::initWithCoder(const base::Coder& coder) {
    auto object = coder.decodeObject("object");
    setObject(object);
    decoded_ = object;
    direction = coder.decodeInt("direction");
    type = coder.decodeInt("type");
    isDisplayed = coder.decodeBool("isDisplayed");
    return true;
}

void ZDNoviceGuideSource::postNoviceGuide(const std::shared_ptr<ZDNoviceGuideSource>& source) {
    auto previous = postingSource();
    postingSource() = source;
    base::NotificationCenter::defaultCenter().postNotificationName(kNotification,
                                                                   std::static_pointer_cast<const void>(source));
    postingSource() = previous;
}

std::shared_ptr<ZDNoviceGuideSource> ZDNoviceGuideSource::sourceOfPost(const void* object) {
    auto& source = postingSource();
    if (object && source && static_cast<const void*>(source.get()) == object)
        return source;
    return nullptr;
}
