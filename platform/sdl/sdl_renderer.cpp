// The renderer's choice. A graphics processor draws through SDL's accelerated renderer, without
// vertical sync: a present must never hold up the game's own timing. Where OpenGL runs on the
// processor (llvmpipe and its kin), each present costs many milliseconds spread over many
// threads, where SDL's own software path costs about one: there the processor draws straight
// into the window.
#include "platform/sdl/sdl_renderer.h"

#include <cstring>
#include <initializer_list>
#if defined(__linux__)
#include <unistd.h>
#endif

namespace platform::sdl {
namespace {

// True when the renderer is OpenGL drawn by the processor.
bool ProcessorDrawnOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    if (SDL_GL_GetCurrentContext() == nullptr) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    const unsigned char* name = getString(0x1F01); // GL_RENDERER
    if (name == nullptr) return false;
    const char* text = reinterpret_cast<const char*>(name);
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(text, software) != nullptr) return true;
    return false;
}

// True when the processor is to draw the picture: asked for by name (SDL_RENDER_DRIVER), or,
// when no renderer is named, on a machine without a graphics processor's device, where the
// only OpenGL there is runs on the processor; finding that out through OpenGL itself would load
// it, tens of megabytes and a tenth of a second, only to put it aside.
bool SoftwareChosen() {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked != nullptr && *asked != 0) return SDL_strcasecmp(asked, "software") == 0;
#if defined(__linux__)
    return access("/dev/dri", F_OK) != 0 && access("/dev/nvidiactl", F_OK) != 0;
#else
    return false;
#endif
}

} // namespace

bool SurfaceTakesColours(const SDL_Surface* surface) {
    return surface != nullptr && surface->format->BytesPerPixel == 4 &&
           surface->format->Rmask == 0xFF0000 && surface->format->Gmask == 0xFF00 &&
           surface->format->Bmask == 0xFF;
}

WindowDrawing OpenWindowDrawing(SDL_Window* (*createWindow)()) {
    WindowDrawing drawing{nullptr, nullptr, Presentation::ScaledTexture};
    bool software = SoftwareChosen();
    if (!software) {
        drawing.window = createWindow();
        drawing.renderer = SDL_CreateRenderer(drawing.window, -1, SDL_RENDERER_ACCELERATED);
        if (drawing.renderer == nullptr || ProcessorDrawnOpenGl(drawing.renderer)) {
            // A fresh window without OpenGL, drawn by the processor into shared memory.
            if (drawing.renderer != nullptr) SDL_DestroyRenderer(drawing.renderer);
            SDL_DestroyWindow(drawing.window);
            drawing.renderer = nullptr;
            software = true;
        }
    }
    if (software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        drawing.window = createWindow();
        if (SurfaceTakesColours(SDL_GetWindowSurface(drawing.window))) {
            drawing.presentation = Presentation::IntoSurface;
            return drawing;
        }
        drawing.renderer = SDL_CreateRenderer(drawing.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (drawing.renderer != nullptr) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(drawing.renderer, &info);
        if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
            !SDL_RenderTargetSupported(drawing.renderer))
            drawing.presentation = Presentation::DirectTexture;
    }
    return drawing;
}

} // namespace platform::sdl
