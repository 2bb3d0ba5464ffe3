// The sample pictures of the image server, drawn by code with cairo: the item pictures (a
// mug, a sneaker and a phone case as JPEG on shaded backdrops, a tote bag as PNG on a
// transparent one, each in five colourways, colourway n in the colour the catalogue's n-th
// colour value of those goods names) and the catalogue's pictures (brand logos as PNG, activity banners and the
// splash picture as JPEG, the surprise egg icon as PNG), and the campaigns' banners as JPEG.
// Pure functions, callable from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ImageCodec.h"

namespace sandbox {

inline constexpr int kPictureSize = 400;  // every item picture is this many pixels square
inline constexpr int kGoodsVariantCount = 5;  // colourways of each item picture
inline constexpr int kLogoPictureCount = 12;   // "logo-1.png" ... , 160 pixels square
inline constexpr int kBannerPictureCount = 8;  // "banner-1.jpg" ... , 640 x 280 pixels (the carousel's shape)
// "activity-1.jpg" ... : the catalogue's activities in order, each its banner with its title
// written across the foot (640 x 280), as the activity index shows them.
inline constexpr int kActivityPosterCount = 8;

// File names, extension included: "mug.jpg", "shoe.jpg", "phone-case.jpg", "tote.png" and
// their other colourways, the logos, the banners, the activities' posters, "splash.jpg" (640 x 960), "egg.png"
// and "avatar.jpg" (an account without an avatar of its own; 120 pixels square), "page-tile.png" (a dynamic page's background tile, 80 pixels square) and
// the campaigns' home banners "campaign-<name>.jpg" (640 x 182, the home collection's shape).
std::vector<std::string> pictureNames();

// The file name of colourway `variant` (1 to kGoodsVariantCount) of the item picture `name`:
// the name itself for 1, "mug-2.jpg" (the number before the extension) for the others.
std::string goodsVariantName(const std::string& name, int variant);

struct PictureSize {
    int width = 0, height = 0;
};
// The size the picture of that file name is drawn at; nullopt for a name not in pictureNames().
std::optional<PictureSize> pictureSize(std::string_view name);

// Draws the picture of that file name; nullopt for a name not in pictureNames().
std::optional<ui::Bitmap> drawPicture(std::string_view name);

enum class PictureWrite { MissingOnly, All };

// Draws, encodes (the format the extension names) and writes the pictures into `folder`,
// made when missing. False when the folder or a file could not be written.
bool makePictures(const std::string& folder, PictureWrite mode);

}  // namespace sandbox
