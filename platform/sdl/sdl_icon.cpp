// The icon's pixels come from quibbo-assets at build time (platform/sdl/window_icon.h).
#include "platform/sdl/sdl_icon.h"

#include "platform/sdl/window_icon.h"

#include <SDL.h>

namespace platform::sdl {

void SetGameIcon(SDL_Window* window) {
    static_assert(sizeof WindowIconPixels == WindowIconSize * WindowIconSize * 4);
    // SDL only reads the pixels while it makes the window's own copy of them.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(WindowIconPixels), WindowIconSize, WindowIconSize, 32,
        WindowIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

} // namespace platform::sdl
