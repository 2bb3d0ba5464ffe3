// Picture URLs of a server-side size: the image servers answer a picture's URL followed by a
// size suffix ("_120x120.jpg", "_m.jpg", ...) with the picture scaled to that size. The
// fixed-size methods append their suffix; the sized lookup picks the suffix that fits from
// the table of the 27 sizes the servers offer.
//
// Contract: any thread; no state besides the constant table. The high-resolution mode is
// the app-wide switch of KVSDKEX, on at start. A URL of nullopt gives nullopt.
#pragma once

#include <optional>
#include <string>

class KVImageUtilEX final {
public:
    using Url = std::optional<std::string>;

    static Url getImageUrl60(const Url& url);   // + "_60x60.jpg"
    static Url getImageUrl120(const Url& url);  // + "_120x120.jpg"
    static Url getImageUrl170(const Url& url);  // + "_170x170.jpg"
    static Url getImageUrl250(const Url& url);  // + "_250x250.jpg"
    static Url getImageUrl310(const Url& url);  // + "_310x310.jpg"
    static std::string getImageUrl310(const std::string& url) { return url + "_310x310.jpg"; }
    // getImageUrl120.
    static Url getThumbnail(const Url& url);
    // getImageUrl250 in high-resolution mode, else getImageUrl170.
    static Url getCabinetImageUrl(const Url& url);
    // The URL unchanged in high-resolution mode, else getImageUrl310().
    static std::string getSlideImageUrl(const std::string& url);

    // The URL followed by the suffix of the table row that fits width x height pixels: the
    // first row of exactly that size; else the last row exactly `width` wide, or the first
    // one wider; the URL unchanged when no row is that wide (above 670). With
    // removeExistedSuffix the size suffix the URL already ends with is cut first (but kept
    // when no row fits).
    static std::string getImageUrl(const std::string& url, int width, int height,
                                   bool removeExistedSuffix = false);

    // The table's rows by ascending height, one "{w, h, "suffix"}," line each (a development
    // aid).
    static std::string hDownPixRelation();

    static bool isHighResolutionMode();
    static void setHighResolutionMode(bool on);
};
