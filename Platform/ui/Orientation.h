// Interface orientations, numbered as the platform numbers them (the app stores and compares
// the numbers), and the masks of orientations a controller supports.
#pragma once

namespace ui {

enum class InterfaceOrientation : int {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,  // the home button on the right: the interface's top is the screen's right side
    LandscapeLeft = 4,   // the home button on the left: the interface's top is the screen's left side
};

enum InterfaceOrientationMask : unsigned {
    InterfaceOrientationMaskPortrait = 1u << 1,
    InterfaceOrientationMaskPortraitUpsideDown = 1u << 2,
    InterfaceOrientationMaskLandscapeRight = 1u << 3,
    InterfaceOrientationMaskLandscapeLeft = 1u << 4,
    InterfaceOrientationMaskLandscape = (1u << 3) | (1u << 4),
    InterfaceOrientationMaskAll = 0x1E,
    InterfaceOrientationMaskAllButUpsideDown = 0x1A,
};

}  // namespace ui
