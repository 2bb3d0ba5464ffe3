// One scan result with what it takes to show it: prices, time, state picture and text, the
// result's picture and its address, the resolved and the original text. The scanner's result
// cache keeps these records on disk (keyed archive, the pictures as PNG data).
//
// Contract: plain data; used on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Object.h"
#include "base/Reflection.h"

namespace ui {
class Image;
}

class LumenoResult final : public base::Object {
    DAREV_OBJECT(LumenoResult, base::Object);

public:
    std::string onlinePrice;
    int32_t resultType = 0;
    std::string offlinePrice;
    std::string timeStamp;
    std::shared_ptr<ui::Image> stateImage;
    std::string stateString;
    std::shared_ptr<ui::Image> image;
    std::string imageURL;
    std::string resultString;
    std::string originalString;

    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;
};
