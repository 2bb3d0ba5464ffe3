// Replies of the dynamic page engine (a page's packages, component libraries) and of the
// shop look-up engine (a shop's menu state, a shop id by domain). Each is built from the
// reply's "data" object by initWithDictionary; a null member reads as absent.
#pragma once

#include <cstdint>
#include <string>

#include "Logic/Engine/ZDResponse.h"
#include "base/Json.h"

class ZDGetPageResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    int64_t shopId = 0;        // "shopId" (64-bit inside; the wire's number as it is)
    base::Json content;        // "content": the content package, null when absent
    base::Json layout;         // "layout": the layout package, null when absent
    uint64_t cversion = 0;     // "cversion"; 0 when absent
    uint64_t lversion = 0;     // "lversion"; 0 when absent
    base::Json params;         // "params", null when absent
    std::string ui;            // "type": the page type
};

// Component libraries are handed on as data; whoever runs them checks them first.
class ZDGetLibsResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    base::Json libs = base::Json::array();  // "libs"; empty when absent
};

class ZDGetMenuStateResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    base::Json stateMap = base::Json::object();  // every member of "data", unchanged
};

class ZDShopGetIdByDomainResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;

    // "shopId": a number as its decimal text, a text as it is; "" when absent.
    std::string shopId;
};
