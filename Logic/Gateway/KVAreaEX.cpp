#include "Logic/Gateway/KVAreaEX.h"

#include "base/JsonRead.h"

DAREV_REGISTER(KVAreaEX, DAREV_PROPERTY(divisionCode), DAREV_PROPERTY(divisionName),
               DAREV_PROPERTY(isLeaf), DAREV_PROPERTY(children));

bool KVAreaEX::initWithDictionary(const base::Json& dictionary) {
    // The node reads its three keys itself rather than by the base's fill, so that "isLeaf"
    // counts only as the integer 1 ("true" and 2 are not leaves).
    if (!dictionary.is_object())
        return true;
    divisionCode = base::jsonString(dictionary, "divisionCode");
    divisionName = base::jsonString(dictionary, "divisionName");
    isLeaf = base::hasKey(dictionary, "isLeaf") && base::jsonInt(dictionary, "isLeaf") == 1;
    return true;
}

void KVAreaEX::encodeWithCoder(base::Coder& coder) const {
    coder.encodeString("code", divisionCode);
    coder.encodeString("name", divisionName);
    coder.encodeBool("leaf", isLeaf);
    coder.encodeObjects("children", children);
}

bool KVAreaEX::initWithCoder(const base::Coder& coder) {
    divisionCode = coder.decodeString("code");
    divisionName = coder.decodeString("name");
    isLeaf = coder.decodeBool("leaf");
    children = coder.decodeObjects<KVAreaEX>("children");
    return true;
}

std::shared_ptr<KVAreaEX> KVAreaEX::getChildAreaAtIndex(size_t index) const {
    if (index >= children.size())
        return nullptr;
    return children[index];
}
