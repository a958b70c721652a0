// The VGA picture on the page's canvas: presented whenever it changed, laid out at 4:3.
#pragma once

#include <cstdint>

namespace platform::web {

// Puts the picture on the canvas when the video memory, the palette or the mode changed since
// the last present.
void PresentIfChanged();

// Lays the picture out for the page's present size.
void UpdateLayout();

// The video mode changed (backend::VideoModeChanged): mode 13h shows the canvas, text mode
// hides it.
void FollowVideoMode(uint8_t mode);

} // namespace platform::web
