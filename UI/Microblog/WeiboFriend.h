// One followed account of a microblog service, as the friend picker shows it, and one entry of
// the Tencent Weibo follow list as the service sends it.
//
// Contract: plain values. A WeiboFriend is built on whichever thread fetched the list; once
// handed to the main thread only the main thread changes it (the picker stores the picture
// and the section there).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"

namespace ui {
class Image;
}

class WeiboFriend {
public:
    WeiboFriend() = default;
    // "name" and "profile_image_url" (texts; anything else reads as empty); no picture yet.
    static std::shared_ptr<WeiboFriend> initWithDictionary(const base::Json& dictionary);

    std::string name;
    std::string profile_image_url;
    std::shared_ptr<ui::Image> profile_image;
    int32_t recordID = 0;
    int32_t sectionNumber = 0;
    bool rowSelected = false;
};

class TXWeiboFriend {
public:
    // "nick" as the name; "head" with "/120" appended (the 120-pixel picture) when not empty.
    explicit TXWeiboFriend(const base::Json& dictionary);

    std::string name;
    std::string profile_image_url;
};
