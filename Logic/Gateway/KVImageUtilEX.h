// Picture URLs of a server-side size: the image server answers "<url>_<w>x<h>.jpg" with the
// picture scaled to that size.
//
// Contract: any thread. The high-resolution mode is the app-wide switch of KVSDKEX, on at
// start; with it slides keep their full-size URL.
#pragma once

#include <string>

class KVImageUtilEX final {
public:
    // The URL followed by "_310x310.jpg".
    static std::string getImageUrl310(const std::string& url);
    // The URL unchanged in high-resolution mode, else getImageUrl310().
    static std::string getSlideImageUrl(const std::string& url);

    static bool isHighResolutionMode();
    static void setHighResolutionMode(bool on);
};
