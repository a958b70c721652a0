// The window's icon: the same picture as the menu entry's, linked into the program.
#pragma once

struct SDL_Window;

namespace platform::sdl {

// Gives the window the game's icon; a window manager that cannot take it keeps its own.
void SetGameIcon(SDL_Window* window);

} // namespace platform::sdl
