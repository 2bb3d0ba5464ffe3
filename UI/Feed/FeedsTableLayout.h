// The row heights of a feed table, measured once per list of entries so that scrolling only
// reads a number: each row is its style's content height plus the 51-point frame of a feed
// cell. A large-picture row takes its height from the picture's proportions when the picture
// (or the entry's composed image) is in the memory cache, else a default; its cell corrects it
// when the picture arrives, and the screen writes that correction into feedHeights().
//
// Contract: main thread. The delegate is held weakly and told at the end of every
// startLayouting. Only the memory cache is consulted: no disk, no downloads.
#pragma once

#include <memory>
#include <vector>

class FeedsTableLayout;
class PersonalFeed;

class FeedsTableLayoutDelegate {
public:
    virtual ~FeedsTableLayoutDelegate() = default;
    virtual void onPrepareFinished(FeedsTableLayout& layout) = 0;
};

class FeedsTableLayout final {
public:
    using Feeds = std::vector<std::shared_ptr<PersonalFeed>>;

    // The frame every feed cell puts around its content: 10 points above, 41 below.
    static constexpr double kCellFrameHeight = 51;
    // The box a large picture is fitted into.
    static constexpr double kLargePictureWidth = 282;
    static constexpr double kLargePictureHeight = 100;

    // Drops the previous heights, keeps the entries, measures one height per entry, then
    // tells the delegate, all before it returns.
    void startLayouting(Feeds feeds);
    // Empties the heights; the entries (and feedCount) stay.
    void cancelLayouting();
    void notifyIfFinished();

    int feedCount() const { return static_cast<int>(feeds_.size()); }
    // The heights by row; the screen may overwrite a row's height.
    std::vector<double>& feedHeights() { return feedHeights_; }
    const std::vector<double>& feedHeights() const { return feedHeights_; }
    const Feeds& feeds() const { return feeds_; }

    std::weak_ptr<FeedsTableLayoutDelegate> delegate;

    // The height of one entry's row.
    static double heightForFeed(const PersonalFeed& feed);

private:
    Feeds feeds_;
    std::vector<double> feedHeights_;
};
