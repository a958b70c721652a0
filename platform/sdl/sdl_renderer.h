// The desktop's choice of how a frame reaches the window: SDL's renderer on a graphics
// processor, or the processor's own drawing where there is none (a virtual machine, Xvfb).
#pragma once

#include <SDL.h>

namespace platform::sdl {

// How each frame is presented.
enum class Presentation {
    // A graphics processor's renderer: the frame into a streaming texture, enlarged by whole
    // factors into a second texture, then scaled smoothly into the 4:3 viewport.
    ScaledTexture,
    // A renderer without render targets (SDL's software one): the frame's texture straight
    // into the viewport, cheaper where every pixel is the processor's work.
    DirectTexture,
    // No renderer at all: the palette indices straight into the window's own 32-bit pixels,
    // and only the part that changed is drawn and sent.
    IntoSurface,
};

// The window and what draws into it; renderer is nullptr for Presentation::IntoSurface, and
// for a renderer that could not be made.
struct WindowDrawing {
    SDL_Window* window;
    SDL_Renderer* renderer;
    Presentation presentation;
};

// Opens the window through createWindow (once, or a second time when the first turns out to
// be drawn by the processor) and chooses how frames reach it.
WindowDrawing OpenWindowDrawing(SDL_Window* (*createWindow)());

// True when the window's surface holds the picture's own pixels: 32 bits, red, green and blue
// as the colour table has them.
bool SurfaceTakesColours(const SDL_Surface* surface);

} // namespace platform::sdl
