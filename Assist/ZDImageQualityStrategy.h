// Image URL variants: a strategy that turns the URL of a JPEG image into the URL of a smaller
// variant to download, and any variant URL back into the base URL the image is cached under.
//
// Contract: a strategy answers from the text alone and may be called from any thread.
// The URL cache owns the installed strategy; its download caches only look at it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class ZDImageQualityStrategy {
public:
    virtual ~ZDImageQualityStrategy() = default;
    // The URL text to download for an image URL.
    virtual std::string decideURL(const std::string& url) const = 0;
    // The base URL text under which the image behind `url` is cached.
    virtual std::string getBaseURL(const std::string& url) const = 0;
    virtual int32_t strategyMode() const = 0;
    virtual void setStrategyMode(int32_t mode) = 0;
};

// The WebP variant of a JPEG: ".../a.jpg" is downloaded as ".../a.jpg_.webp".
class ZDWebPImageQualityStrategy final : public ZDImageQualityStrategy {
public:
    // A text ending in "jpg" (lower case only; "jpeg" is left alone) gets "_.webp" appended.
    std::string decideURL(const std::string& url) const override;
    // A text ending in "_.webp" loses those 6 characters; any other is unchanged.
    std::string getBaseURL(const std::string& url) const override;
    // Kept for callers; the strategy itself does not read it. 0 at creation.
    int32_t strategyMode() const override { return strategyMode_.load(); }
    void setStrategyMode(int32_t mode) override { strategyMode_.store(mode); }

private:
    std::atomic<int32_t> strategyMode_{0};
};
