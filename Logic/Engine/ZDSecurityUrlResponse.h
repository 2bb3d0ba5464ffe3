// The reply of the secure-page check: the page's body, and whether the page proved to come
// from the app's own server, so that it may call the app through the web view's bridge.
#pragma once

#include "Logic/Engine/ZDResponse.h"

class ZDSecurityUrlResponse : public ZDResponse {
public:
    // True only when the page was fetched with the app-server form from a trusted address
    // and its "secSign" header matched the body.
    bool canCallJS = false;
    // responseData holds the body as a JSON text value.
};
