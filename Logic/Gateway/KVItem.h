// The marketplace's item, as far as the mobile-site item (KVWapItem) builds on it: ids,
// title, seller nick, type, price, picture, postage, promoted services and location, and the
// six keys it archives and exports. The item detail's fields (SKUs, pictures, properties,
// price ranges) extend this class.
//
// Contract: a plain model on the main thread. Texts that may be absent are optionals (an
// absent one is left out of the export); num_iid keeps the reply's number (null when none).
// The accessors of derived values are virtual, so the mobile-site item can fall back on its
// own fields; the archive and the export go through them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class KVLocation;

class KVItem : public KVModel {
    DAREV_OBJECT(KVItem, KVModel);

    using Text = std::optional<std::string>;

    Text title;
    Text nick;
    Text type;
    // The item's location: a KVLocation when the reply gives an object; a reply that gives
    // a text leaves it null and keeps the text in locationText.
    std::shared_ptr<KVLocation> location;
    Text locationText;

    virtual base::Json num_iid() const { return num_iid_; }
    void setNum_iid(const base::Json& value);
    virtual Text pic_url() const { return pic_url_; }
    void setPic_url(Text url) { pic_url_ = std::move(url); }
    const Text& price() const { return price_; }
    virtual void setPrice(Text price) { price_ = std::move(price); }
    virtual Text post_fee() const { return post_fee_; }
    void setPost_fee(Text fee) { post_fee_ = std::move(fee); }
    virtual Text promoted_service() const { return promoted_service_; }
    void setPromoted_service(Text services) { promoted_service_ = std::move(services); }

    // "pic_url", "num_iid", "title", "nick", "price", "type".
    std::vector<std::string> keys() const override;
    void setFromDictionary(const base::Json& dictionary) override;
    void setValueForUndefinedKey(const base::Json& value, std::string_view key) override;
    base::Json valueForUndefinedKey(std::string_view key) const override;

protected:
    // A text field's value from JSON: none for null, else its text.
    static Text textOf(const base::Json& value);
    static base::Json jsonOf(const Text& text) { return text ? base::Json(*text) : base::Json(); }

private:
    base::Json num_iid_;
    Text pic_url_;
    Text price_;
    Text post_fee_;
    Text promoted_service_;
};
