// Notes shown inside one view instead of the shared tips window: an information, error or
// success icon with a text, or a spinner, in the view's own progress indicator.
//
// Contract: main thread only. A view's indicator is its direct subview tagged kHUDTag; nothing
// else refers to it. The icon table and the forbidden-text list are process-wide. The icon
// table is made by the first setIcon() (or, with the default icons, by the first HUD()); the
// forbidden texts are read from the package's "ZDForbiddenTips.plist" on first use and kept,
// and read again on each call while the file cannot be read.
#pragma once

#include <memory>
#include <string>

namespace ui {
class Image;
class ProgressHUD;
class View;
}  // namespace ui

namespace UIViewHUD {

inline constexpr int kHUDTag = -65536;

// Note types of the icon table.
inline constexpr int kTypeInfo = 0;
inline constexpr int kTypeSuccess = 1;
inline constexpr int kTypeError = 2;

// Stores the icon of a type; a null image removes it.
void setIcon(std::shared_ptr<ui::Image> image, int type);
// The icon of a type; null when none, or before the table exists.
std::shared_ptr<ui::Image> getIconforType(int type);

// The view's indicator, made and added when it has none, brought to the front.
std::shared_ptr<ui::ProgressHUD> HUD(const std::shared_ptr<ui::View>& view);
// The first direct subview tagged kHUDTag when it is an indicator; a stranger carrying the
// tag is removed from the view (and null answered); null when none has the tag.
std::shared_ptr<ui::ProgressHUD> getExistHUD(const std::shared_ptr<ui::View>& view);

// Empty or forbidden text: hudCleanUp; else the icon and the text, hidden after `delay`.
void hudPostMessage(const std::shared_ptr<ui::View>& view, const std::string& text, double delay = 1.5);
void hudPostError(const std::shared_ptr<ui::View>& view, const std::string& text, double delay = 1.5);
// No empty or forbidden check.
void hudPostSuccess(const std::shared_ptr<ui::View>& view, const std::string& text, double delay = 1.5);
// The spinner and the text, hidden after 20 s.
void hudPostLoading(const std::shared_ptr<ui::View>& view, const std::string& text);
// Cancels the pending hide and removes the indicator while it shows; one that has faded out
// stays. `animated` is accepted and not used.
void hudCleanUp(const std::shared_ptr<ui::View>& view, bool animated);
// Whether the package's forbidden-text list holds the text (on every kind of device).
bool isForbiddenTip(const std::shared_ptr<ui::View>& view, const std::string& text);

}  // namespace UIViewHUD
