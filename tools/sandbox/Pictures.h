// The sample item pictures of the image server, drawn by code with cairo: a mug, a sneaker
// and a phone case as JPEG on shaded backdrops, and a tote bag as PNG on a transparent one.
// Pure functions, callable from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ImageCodec.h"

namespace sandbox {

inline constexpr int kPictureSize = 400;  // every sample picture is this many pixels square

// File names, extension included: "mug.jpg", "shoe.jpg", "phone-case.jpg", "tote.png".
std::vector<std::string> pictureNames();

// Draws the picture of that file name; nullopt for a name not in pictureNames().
std::optional<ui::Bitmap> drawPicture(std::string_view name);

enum class PictureWrite { MissingOnly, All };

// Draws, encodes (the format the extension names) and writes the pictures into `folder`,
// made when missing. False when the folder or a file could not be written.
bool makePictures(const std::string& folder, PictureWrite mode);

}  // namespace sandbox
