// The channel grid's configuration: its cells (style 1, drawn by the channel page, and
// style 2, parsed and kept alike) and the reply that holds them, which also writes them to
// and reads them back from the JSON cache file "cacheDarevChannelCell.data" in Documents, so
// the grid is drawn at once on the next start.
//
// Contract: main thread. Cells are built from the configuration object's "elements" or from
// the cache file's array, in order; an element whose "style" is neither 1 nor 2 (or missing)
// is skipped. A missing text member stays absent; it is written to the cache as "".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDResponse.h"
#include "base/Json.h"

class ZDDarevChannelStyle {
public:
    virtual ~ZDDarevChannelStyle() = default;
    virtual void initWithDictionary(const base::Json& dictionary);
    // The cell's cache form: "cellId", "style", "icon", "bgImg", "action" and the style's own
    // texts; an absent text is "".
    virtual base::Json proxyForJson() const;

    int32_t cellId = 0;
    int32_t style = 0;
    std::optional<std::string> icon;   // picture URL
    std::optional<std::string> bgImg;  // background picture URL
    std::optional<std::string> action;
};

class ZDDarevChannelStyle1 : public ZDDarevChannelStyle {
public:
    void initWithDictionary(const base::Json& dictionary) override;
    base::Json proxyForJson() const override;

    std::optional<std::string> caption;
};

class ZDDarevChannelStyle2 : public ZDDarevChannelStyle {
public:
    void initWithDictionary(const base::Json& dictionary) override;
    base::Json proxyForJson() const override;

    std::optional<std::string> caption;
    std::optional<std::string> memo1;
    std::optional<std::string> memo2;
};

class ZDDarevChannelResponse : public ZDResponse {
public:
    using TextReader = std::function<std::optional<std::string>(const std::string& path)>;

    ZDDarevChannelResponse() { cells.reserve(8); }
    // The cells of the configuration object's "elements".
    void initWithDictionary(const base::Json& configuration) override;
    // The cells of a list of cell objects.
    static std::vector<std::shared_ptr<ZDDarevChannelStyle>> cellsFromArray(const base::Json& elements);

    // Writes the cells to the cache file (atomically, UTF-8 JSON); false when it failed.
    bool writeCachedResponse() const;
    // A response with the cells of the cache file; empty when the file is missing or does not
    // hold a list.
    static std::shared_ptr<ZDDarevChannelResponse> readCachedResponse();
    // The parsed "darevChannel203.json" of Documents; copied there from the package first
    // when missing. Null when neither can be read.
    static base::Json elementsDataCopyFromBundle();

    // Documents/"cacheDarevChannelCell.data".
    static std::string cachePath();
    // Reads the text with `reader`, trying again after 20 microseconds when it fails, six
    // reads in all; nullopt when every read failed.
    static std::optional<std::string> readCacheText(const std::string& path, const TextReader& reader);
    // At start-up: the package's default cells become the cache file and the list of cells
    // already seen ("oldzundaChannelCell203.json" in Documents), each only when missing.
    static void copyPackageDefaults();

    static constexpr int kCacheReadAttempts = 6;

    std::vector<std::shared_ptr<ZDDarevChannelStyle>> cells;
};
