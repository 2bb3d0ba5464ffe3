// The home page's content document: one object with a section per module (portal entries,
// boutique themes, night-buy picks, the popular-brand block, special offers and the
// collection list), and the request that fetches it. Parsing a document also sets the
// process-wide refund-support flag the trade detail reads before it offers a refund.
//
// Contract: main thread. Every lookup is null-safe: a missing key, a JSON null and a section
// that is not an object read as absent; an absent section leaves its texts absent and its
// list empty. Content documents come over https; plain http is accepted only from the
// loopback host (the local sandbox). Action strings of the document are kept as sent: they
// are our own server's and keep their meaning.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assist/ZDSRequest.h"
#include "base/Json.h"

namespace ui {
class Image;
}

using OptionalText = std::optional<std::string>;

struct ZDSPortalItem {
    OptionalText name;  // from "title"
    OptionalText image;
    OptionalText action;
};

struct ZDSBoutiqueItem {
    OptionalText name;
    OptionalText desc;
    OptionalText image;
    OptionalText action;
    std::shared_ptr<ui::Image> imageData;  // filled by the boutique module
};

struct ZDSBedtimeItem {
    OptionalText name;
    OptionalText discount;
    OptionalText image;
    OptionalText action;
};

struct ZDSSaleBrandItem {
    OptionalText name;
    OptionalText time;  // the offer's end, "yyyy-MM-dd HH:mm"
    OptionalText discount;
    OptionalText image;
    OptionalText action;
};

struct ZDSPartyItem {
    bool isDarevMarket = false;  // only the text "true" is true
    OptionalText image;
    OptionalText action;
};

class ZDSFrontPageItem {
public:
    ZDSFrontPageItem() = default;
    explicit ZDSFrontPageItem(const base::Json& dictionary) { initWithDictionary(dictionary); }
    // Reads the document; on a system of version 6.0 or later also sets the refund flag.
    void initWithDictionary(const base::Json& dictionary);

    std::vector<ZDSPortalItem> portalItems;
    OptionalText boutiqueTitle;
    OptionalText boutiqueAction;
    std::vector<std::shared_ptr<ZDSBoutiqueItem>> boutiqueItems;
    OptionalText bedtimeTitle;
    OptionalText bedtimeSubtitle;
    std::vector<ZDSBedtimeItem> bedtimeItems;
    OptionalText bigBrandTitle;
    OptionalText bigBrandAction;
    OptionalText name;
    OptionalText desc;
    OptionalText image1, image2, image3;
    OptionalText action1, action2, action3;
    OptionalText brandTitle;
    OptionalText brandAction;
    std::vector<ZDSSaleBrandItem> brandItems;
    OptionalText partyTitle;
    std::vector<ZDSPartyItem> partyItems;
};

// The refund-support flag of the last parsed document; false until one was parsed.
bool isSupportRefunding();

// Fetches the document at "ZC_URL_ZDS_FRONT_PAGE", without parameters.
class ZDSFrontPageRequest : public ZDSRequest {
public:
    static std::shared_ptr<ZDSFrontPageRequest> create() { return make<ZDSFrontPageRequest>(); }
    void init() override;
    // The item of the kept reply; null when the reply held no JSON.
    std::shared_ptr<ZDSFrontPageItem> buildFrontPageItem();
};
