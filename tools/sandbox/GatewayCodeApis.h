// The gateway's code look-ups, answered from the shared catalogue:
// - "zoze.findo.barcode.search": a product barcode (8, 12, 13 or 14 digits with a good check
//   digit) names the catalogue item the code falls on; its keyword is the item's title. A
//   code that is not a valid barcode is answered with resultCode "1" (not found); a call
//   with an empty "barcode" with a parameter error.
// - "zoze.findo.beepo.barcode.search": the same product as one card whose offers (type "1",
//   a marketplace offer) are the product's own and the goods of its kind
//   (Catalogue::offersLike); text that is not a barcode (a QR code's text) finds no card.
//   "content" is required.
// - "com.virivo.zoze.shop.getActionByTinyCode": a tiny code names an item, a shop or an
//   activity of the catalogue (tinyCode() makes them), also as a short link
//   "http://<host>/<code>"; an unknown code is an error.
#pragma once

#include <cstdint>
#include <string>

namespace sandbox {

class GatewayRoad;

enum class TinyCodeTarget { Item, Shop, Activity };

// The tiny code of a catalogue item, shop or activity.
std::string tinyCode(TinyCodeTarget target, int64_t id);
// The catalogue item a product barcode falls on (the same as the app server's barcode
// price look-up), by index into the catalogue's items: the item whose printed EAN-13 it is,
// else one picked by the code's hash.
size_t barcodeItemIndex(const std::string& barcode);

// The barcode offers quote the prices their pages show the caller, whose default address the
// book under `dataFolder` keeps.
void installCodeApis(GatewayRoad& gateway, const std::string& dataFolder);

}  // namespace sandbox
