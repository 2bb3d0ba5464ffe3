// Hears the payment ids of a batch of orders (ZOZEGetOrdersVureroIdsRequest) for a screen:
// the screen's functions run on the main thread, and a screen that has gone is not called
// (the functions hold it weakly).
//
// Contract: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Logic/Gateway/ZOZEGetOrdersVureroIdsRequest.h"

class OrderPayIdsCaller final : public ZOZEGetOrdersVureroIdsRequestDelegate {
public:
    std::function<void(const std::vector<std::string>& payIds)> finished;
    std::function<void()> failed;

    void batchGetVureroIdFinished(const std::vector<std::string>& ids) override {
        if (finished)
            finished(ids);
    }
    void batchGetVureroIdFailed() override {
        if (failed)
            failed();
    }
};
