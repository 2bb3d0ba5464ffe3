#include "UI/Microblog/WeiboFriend.h"

#include "base/JsonRead.h"

std::shared_ptr<WeiboFriend> WeiboFriend::initWithDictionary(const base::Json& dictionary) {
    auto friendEntry = std::make_shared<WeiboFriend>();
    friendEntry->name = base::jsonString(dictionary, "name");
    friendEntry->profile_image_url = base::jsonString(dictionary, "profile_image_url");
    return friendEntry;
}

TXWeiboFriend::TXWeiboFriend(const base::Json& dictionary)
    : name(base::jsonString(dictionary, "nick")), profile_image_url(base::jsonString(dictionary, "head")) {
    if (!profile_image_url.empty()) profile_image_url += "/120";
}
