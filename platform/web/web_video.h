// The VGA picture on the page's canvas: presented whenever it changed, laid out at 4:3.
#pragma once

namespace platform::web {

// Puts the picture on the canvas when the video memory, the palette or the mode changed since
// the last present.
void PresentIfChanged();

// Lays the picture out for the page's present size.
void UpdateLayout();

} // namespace platform::web
