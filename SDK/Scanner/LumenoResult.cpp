#include "SDK/Scanner/LumenoResult.h"

#include "base/KeyedArchive.h"
#include "ui/Image.h"

DAREV_REGISTER(LumenoResult);

namespace {

void encodePicture(base::Coder& coder, const std::string& key, const std::shared_ptr<ui::Image>& picture) {
    if (!picture) return;
    if (auto png = picture->pngData()) coder.encodeData(key, *png);
}

std::shared_ptr<ui::Image> decodePicture(const base::Coder& coder, const std::string& key) {
    if (!coder.containsValueForKey(key)) return nullptr;
    auto data = coder.decodeData(key);
    return data.empty() ? nullptr : ui::Image::withData(data);
}

}  // namespace

void LumenoResult::encodeWithCoder(base::Coder& coder) const {
    encodePicture(coder, "image", image);
    coder.encodeInt("resultType", resultType);
    coder.encodeString("imageURL", imageURL);
    coder.encodeString("originalString", originalString);
    coder.encodeString("resultString", resultString);
    coder.encodeString("timeStamp", timeStamp);
    coder.encodeString("onlinePrice", onlinePrice);
    coder.encodeString("offlinePrice", offlinePrice);
    encodePicture(coder, "stateImage", stateImage);
    coder.encodeString("stateString", stateString);
}

bool LumenoResult::initWithCoder(const base::Coder& coder) {
    image = decodePicture(coder, "image");
    resultType = coder.decodeInt("resultType");
    imageURL = coder.decodeString("imageURL");
    originalString = coder.decodeString("originalString");
    resultString = coder.decodeString("resultString");
    timeStamp = coder.decodeString("timeStamp");
    onlinePrice = coder.decodeString("onlinePrice");
    offlinePrice = coder.decodeString("offlinePrice");
    stateImage = decodePicture(coder, "stateImage");
    stateString = coder.decodeString("stateString");
    return true;
}
