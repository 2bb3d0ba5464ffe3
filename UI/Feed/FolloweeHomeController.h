// The page of a followed account that theme pages open for their source: a shop (type 2)
// opens its shop page, any other account its own feed under a header.
//
// Contract: main thread only; create() answers the screen to push.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

class FolloweeHomeController final {
public:
    FolloweeHomeController() = delete;
    static std::shared_ptr<ui::ViewController> create(const std::string& followeeRawId, int32_t followeeType);
};
