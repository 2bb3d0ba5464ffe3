// Replies of the push registration and user engines.
#pragma once

#include <cstdint>

#include "Logic/Engine/ZDResponse.h"

// A push registration went through (the reply's content is not read).
class ZDSetPushResponse : public ZDResponse {};

class ZDDarevPointResponse : public ZDResponse {
public:
    int32_t point = 0;  // "data"."availablePoints"
};

class ZDDarevMemberResponse : public ZDResponse {
public:
    int32_t activeStatus = 0;  // "data"."activeStatus"
};
