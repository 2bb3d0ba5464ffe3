// The shopper's favourites on the marketplace as the favourites service lists them: one
// record per favourite item or shop (KVCollectItemData) and the list reply (KVCollectResultEx).
//
// A record keeps its eleven values as the reply gives them (a text or a number) and archives
// them under their own names with their kind kept, so a number read back is still a number.
// Readers take a value's text or integer form through text() and integer().
//
// Contract: plain models; no thread affinity.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"
#include "base/Json.h"
#include "base/KeyedArchive.h"
#include "base/Reflection.h"

class KVCollectItemData : public base::Object {
    DAREV_OBJECT(KVCollectItemData, base::Object);

    base::Json auctionType;
    base::Json collectInfoId;   // the target's id followed by the type digit
    base::Json collectorcount;  // popularity
    base::Json itemNumId;
    base::Json itemType;        // 1 an item, 0 a shop
    base::Json ownerNumid;
    base::Json ownernick;
    base::Json picurl;          // path on the image server
    base::Json price;           // in currency units
    base::Json sellerSum;
    base::Json title;

    // The names of the eleven fields, in order: their keys in the reply and in the archive.
    static const std::vector<std::string>& fieldNames();
    // A record of an object's keys; null for anything but an object.
    static std::shared_ptr<KVCollectItemData> withDictionary(const base::Json& dictionary);

    // A value's text: a text as it is, a number in decimal, "" for anything else.
    static std::string text(const base::Json& value);
    // A value's integer: a number's, or a text's leading integer; 0 otherwise.
    static int64_t integer(const base::Json& value);
    // A value as a number: a number's, or a text read as a decimal; 0 otherwise.
    static double number(const base::Json& value);

    // The record's text description is its item id.
    std::string description() const { return text(itemNumId); }

    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;

private:
    base::Json* field(const std::string& name);
    const base::Json* field(const std::string& name) const;
};

class KVCollectResultEx : public KVModel {
    DAREV_OBJECT(KVCollectResultEx, KVModel);

    std::vector<std::shared_ptr<KVCollectItemData>> itemList;

    // Builds the list from the reply data's "collects" (an empty list without it).
    bool initWithDictionary(const base::Json& dictionary) override;
    std::shared_ptr<KVCollectItemData> buildItem(const base::Json& object) const;
};
