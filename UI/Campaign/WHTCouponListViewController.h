// A seller's coupons, in their least form: opened as the page "shopCouponList" with the
// seller's `sellerId`. The coupon cards and claiming them are the campaigns' work.
//
// Contract: main thread only; a ZDViewController made with create().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDLeastFormViewController.h"

class WHTCouponListViewController : public ZDLeastFormViewController {
public:
    static std::shared_ptr<WHTCouponListViewController> create() {
        return ZDViewController::create<WHTCouponListViewController>();
    }
    std::string className() const override { return "WHTCouponListViewController"; }

    std::string sellerId;

    std::string leastFormTitle() const override { return "优惠券"; }
    std::vector<std::string> leastFormLines() const override {
        return {sellerId.empty() ? "" : "卖家 " + sellerId};
    }
};
