// The shopper's search keywords, kept on the device in "localSearchHistory.plist" (Documents):
// item keywords under "data", shop keywords under "data_search_history_shop", newest first,
// ten of each at most. Three local requests add a keyword, read the lists and clear them.
//
// Contract: as KVLocalRequestEX. All three run on the local store's serial queue, so an add
// never races another add or a clear and no keyword is lost.
#pragma once

#include <optional>
#include <string>

#include "Logic/Gateway/KVLocalRequestEX.h"

namespace search_history {
inline constexpr char kFileName[] = "localSearchHistory.plist";
inline constexpr char kItemKey[] = "data";
inline constexpr char kShopKey[] = "data_search_history_shop";
inline constexpr size_t kMaxKeywords = 10;
enum SearchType { Items = 0, Shops = 1, Both = 2 };  // Both only for reading
}  // namespace search_history

// Local requests that work on the local store's files.
class KVLocalStoreRequestEX : public KVLocalRequestEX {
public:
    std::shared_ptr<base::DispatchQueue> workQueue() const override;
};

// Moves (or puts) the keyword to the front of its list and keeps ten. Fails without a
// keyword; succeeds without writing when the keyword is already first.
class KVAddSearchHistoryRequestEX : public KVLocalStoreRequestEX {
public:
    bool process() override;

    std::optional<std::string> keyword;
    int searchType = search_history::Items;
};

// responseJSON: the list of the type (Both: the item keywords, then the shop ones), an empty
// list without a file; itemTotal: the number of item keywords at its front.
class KVGetSearchHistoryListRequestEX : public KVLocalStoreRequestEX {
public:
    bool process() override;

    int searchType = search_history::Items;
    int itemTotal = 0;  // out
};

// Removes the history file; always succeeds.
class KVClearSearchHistoryRequestEX : public KVLocalStoreRequestEX {
public:
    bool process() override;
};
