// The window and how the picture gets into it. Where the processor draws (SDL's software
// path: a virtual machine, Xvfb) the 320 x 200 palette indices go through the colour table
// straight into the window's own pixels, enlarged with nearest-neighbour sampling, and only the
// part that changed is drawn and sent. With a graphics processor the picture goes into a
// streaming texture, is enlarged by whole factors into a second texture and then scaled
// smoothly into the 4:3 viewport, so every VGA pixel keeps the same size.
#include "platform/sdl/sdl_video.h"

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_icon.h"
#include "platform/sdl/sdl_input.h"
#include "platform/system.h"
#include "platform/video.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#if defined(__linux__)
#include <unistd.h>
#endif

namespace platform::sdl {
namespace {

constexpr int32_t Width = 320;
constexpr int32_t Height = 200;

SDL_Window* Window = nullptr;
SDL_Renderer* Renderer = nullptr;
SDL_Texture* Frame = nullptr;  // 320 x 200, the picture through the DAC
SDL_Texture* Scaled = nullptr; // the whole-factor enlargement of Frame
int32_t ScaledWidth = 0;
int32_t ScaledHeight = 0;
// A renderer without render targets (the software one) draws Frame straight into the viewport:
// cheaper where every pixel is the processor's work.
bool Direct = false;
// No renderer at all: the picture is drawn into the window's surface (32-bit XRGB) by
// DrawScaled, and each present sends only what changed.
bool OwnPixels = false;
int32_t MaxTextureWidth = 0;
int32_t MaxTextureHeight = 0;

uint8_t ShownFrame[Width * Height];
uint8_t ShownDac[256 * 3];
uint32_t ShownDacGeneration = 0; // DacGeneration() when ShownDac was last compared
bool Damaged = true;
uint32_t Colours[256]; // the DAC's 256 entries as ARGB pixels

// True when the colour table must be made again; compares the DAC only after a load.
bool DacChanged() {
    if (DacGeneration() == ShownDacGeneration) return false;
    if (std::memcmp(ShownDac, DacEntries(), sizeof ShownDac) != 0) return true;
    ShownDacGeneration = DacGeneration();
    return false;
}

void TakeColours() {
    std::memcpy(ShownDac, DacEntries(), sizeof ShownDac);
    ShownDacGeneration = DacGeneration();
    BuildColourTable(ShownDac, Colours);
}

[[noreturn]] void FailDisplay(const char* what) {
    std::fprintf(stderr,
                 "QUIBBO %s (%s): start it on a desktop, or set DISPLAY or WAYLAND_DISPLAY to a "
                 "running display.\n",
                 what, SDL_GetError());
    std::fflush(stderr);
    Halt(NoDisplayExitCode);
}

void DestroyScaled() {
    if (Scaled != nullptr) SDL_DestroyTexture(Scaled);
    Scaled = nullptr;
    ScaledWidth = ScaledHeight = 0;
}

// The enlargement for this viewport; false when the renderer cannot make one.
bool PrepareScaled(const DisplayRect& view) {
    int32_t factorX, factorY;
    PrescaleFactors(view.width, view.height, MaxTextureWidth, MaxTextureHeight, factorX, factorY);
    int32_t width = Width * factorX, height = Height * factorY;
    if (Scaled != nullptr && width == ScaledWidth && height == ScaledHeight) return true;
    DestroyScaled();
    Scaled = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width,
                               height);
    if (Scaled == nullptr) return false;
    SDL_SetTextureScaleMode(Scaled, SDL_ScaleModeLinear);
    ScaledWidth = width;
    ScaledHeight = height;
    return true;
}

// The 320 x 200 palette indices through the colour table straight into the streaming
// texture's own memory: one pass, no picture in between.
void UpdateFrame() {
    const uint8_t* screen = VideoMemory();
    std::memcpy(ShownFrame, screen, sizeof ShownFrame);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Frame, nullptr, &pixels, &pitch) != 0) return;
    for (int32_t y = 0; y < Height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        const uint8_t* source = ShownFrame + y * Width;
        for (int32_t x = 0; x < Width; ++x)
            row[x] = Colours[source[x]];
    }
    SDL_UnlockTexture(Frame);
}

void PresentThroughRenderer() {
    if (Damaged || DacChanged()) TakeColours();
    Damaged = false;
    UpdateFrame();

    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(Renderer, &outputWidth, &outputHeight);
    DisplayRect view = AspectViewport(outputWidth, outputHeight);
    SDL_Rect target{view.x, view.y, view.width, view.height};
    SDL_Texture* source = Frame;
    if (!Direct && PrepareScaled(view)) {
        SDL_SetRenderTarget(Renderer, Scaled);
        SDL_RenderCopy(Renderer, Frame, nullptr, nullptr);
        SDL_SetRenderTarget(Renderer, nullptr);
        source = Scaled;
    }
    // Only the black bars need clearing; a 4:3 window has none.
    if (view.width != outputWidth || view.height != outputHeight) {
        SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
        SDL_RenderClear(Renderer);
    }
    SDL_RenderCopy(Renderer, source, nullptr, &target);
    SDL_RenderPresent(Renderer);
}

// The window's surface as the picture's own pixels: 32 bits, red, green and blue as the
// colour table has them.
bool SurfaceTakesColours(const SDL_Surface* surface) {
    return surface != nullptr && surface->format->BytesPerPixel == 4 &&
           surface->format->Rmask == 0xFF0000 && surface->format->Gmask == 0xFF00 &&
           surface->format->Bmask == 0xFF;
}

void PresentIntoSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(Window);
    if (!SurfaceTakesColours(surface)) return; // gone for a moment (a resize): damaged anyway
    DisplayRect view = AspectViewport(surface->w, surface->h);
    DisplayRect part{0, 0, Width, Height};
    bool whole = Damaged || DacChanged();
    if (whole) {
        TakeColours();
        SDL_FillRect(surface, nullptr, 0); // the black bars
    } else {
        part = ChangedArea(ShownFrame, VideoMemory());
        if (part.width == 0) return;
    }
    Damaged = false;
    std::memcpy(ShownFrame, VideoMemory(), sizeof ShownFrame);
    DisplayRect area = ScaledArea(view, part);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        Damaged = true;
        return;
    }
    DrawScaled(ShownFrame, Colours, view, area, static_cast<uint8_t*>(surface->pixels),
               surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_Rect sent{area.x, area.y, area.width, area.height};
    if (whole) sent = SDL_Rect{0, 0, surface->w, surface->h};
    if (sent.w > 0 && sent.h > 0 && SDL_UpdateWindowSurfaceRects(Window, &sent, 1) != 0)
        Damaged = true;
}

void Present() {
    if (OwnPixels)
        PresentIntoSurface();
    else
        PresentThroughRenderer();
}

// True when the renderer is OpenGL drawn by the processor (llvmpipe and its kin, as in a
// virtual machine or under Xvfb). Each present there costs many milliseconds of processor time
// spread over many threads, where SDL's own software renderer costs about one.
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

// How the next window opens: as the command line asked, then as the player last switched.
bool FullScreenAtOpen = false;

SDL_Window* CreateWindow() {
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    int32_t scale = FirstWindowScale(usable.w, usable.h);
    SDL_Window* window = SDL_CreateWindow(
        "QUIBBO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale, 240 * scale,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
            (FullScreenAtOpen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (window == nullptr) FailDisplay("could not open its window");
    SDL_SetWindowMinimumSize(window, 320, 240);
    SetGameIcon(window);
    SDL_ShowCursor(FullScreenAtOpen ? SDL_DISABLE : SDL_ENABLE);
    return window;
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

void OpenWindow() {
    StartVideo();
    // The window stays hidden until it can show the picture, so no half-made window flashes
    // up and the first one seen is the one that stays.
    bool software = SoftwareChosen();
    if (!software) {
        Window = CreateWindow();
        // No vertical sync: a present must never hold up the game's own timing.
        Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED);
        if (Renderer == nullptr || ProcessorDrawnOpenGl(Renderer)) {
            // A fresh window without OpenGL, drawn by the processor into shared memory.
            if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
            SDL_DestroyWindow(Window);
            Renderer = nullptr;
            software = true;
        }
    }
    OwnPixels = false;
    if (software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        Window = CreateWindow();
        OwnPixels = SurfaceTakesColours(SDL_GetWindowSurface(Window));
        if (!OwnPixels) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!OwnPixels) {
        if (Renderer == nullptr) FailDisplay("could not draw into its window");
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(Renderer, &info);
        Direct = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || !SDL_RenderTargetSupported(Renderer);
        MaxTextureWidth = info.max_texture_width;
        MaxTextureHeight = info.max_texture_height;
        Frame = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  Width, Height);
        if (Frame == nullptr) FailDisplay("could not draw into its window");
        SDL_SetTextureScaleMode(Frame, SDL_ScaleModeNearest);
    }
    SDL_ShowWindow(Window);
    Damaged = true;
    NoteWindowOpened();
    Present();
    // The pads start after the first picture: their subsystem takes a few milliseconds to
    // start, and the window should not wait for it.
    StartGamepads();
}

void CloseWindow() {
    DestroyScaled();
    if (Frame != nullptr) SDL_DestroyTexture(Frame);
    if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
    if (Window != nullptr) SDL_DestroyWindow(Window);
    Frame = nullptr;
    Renderer = nullptr;
    Window = nullptr;
}

// SDL falls back on drivers that show nothing when it finds no display; only someone who asks
// for one by name (SDL_VIDEODRIVER) gets it.
bool ShowsNothing(const char* driver) {
    if (driver == nullptr) return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked != nullptr && std::strstr(asked, driver) != nullptr) return false;
    for (const char* invisible : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(driver, invisible) == 0) return true;
    return false;
}

// Xlib ends the program through exit() when its display goes away (the X server ended, the
// connection broke), and SDL's clean-up would then wait for the dead display forever, spinning.
// So an exit while SDL's video still runs ends at once; the normal end has stopped it first.
int EndingCode = -1;

void EndWithoutDisplay() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    // The program had already ended and saved what it keeps; the window was being closed.
    if (EndingCode >= 0) std::_Exit(EndingCode);
    std::fputs("QUIBBO lost its display: the window is gone.\n", stderr);
    std::fflush(stderr);
    std::_Exit(NoDisplayExitCode);
}

} // namespace

void StartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) FailDisplay("needs a graphical display and found none");
    if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
        std::string driver = SDL_GetCurrentVideoDriver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("only SDL's %s video driver started", driver.c_str());
        FailDisplay("needs a graphical display and found none");
    }
    std::atexit(EndWithoutDisplay);
    // The game reads only the keyboard; the mouse would only wake its waits.
    for (uint32_t type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL})
        SDL_EventState(type, SDL_IGNORE);
}

void NoteEndingCode(int code) {
    EndingCode = code;
}

void StopVideo() {
    CloseWindow();
    StopGamepads();
    SDL_Quit();
}

bool DisplayOpen() {
    return Window != nullptr;
}

void PresentIfChanged() {
    if (Window == nullptr) return;
    if (!Damaged && std::memcmp(ShownFrame, VideoMemory(), sizeof ShownFrame) == 0 && !DacChanged())
        return;
    Present();
}

void NoteDisplayDamaged() {
    Damaged = true;
}

void NoteRendererReset() {
    // A lost device takes every texture with it; the streaming one is made again at once.
    if (Renderer == nullptr) return;
    DestroyScaled();
    if (Frame != nullptr) SDL_DestroyTexture(Frame);
    Frame = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              Width, Height);
    if (Frame == nullptr) FailDisplay("could not draw into its window");
    SDL_SetTextureScaleMode(Frame, SDL_ScaleModeNearest);
    Damaged = true;
}

void ShowPausedInTitle(bool paused) {
    if (Window != nullptr) SDL_SetWindowTitle(Window, paused ? "QUIBBO (paused)" : "QUIBBO");
}

void ToggleFullScreen() {
    if (Window == nullptr) return;
    bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    FullScreenAtOpen = !full;
    NoteDisplayDamaged();
}

void SetFullScreenAtOpen(bool fullScreen) {
    FullScreenAtOpen = fullScreen;
}

} // namespace platform::sdl

namespace platform {

void backend::VideoModeChanged(uint8_t mode) {
    if (mode == GraphicsMode320x200) {
        if (!sdl::DisplayOpen())
            sdl::OpenWindow();
        else
            sdl::NoteDisplayDamaged();
    } else {
        sdl::CloseWindow();
    }
}

} // namespace platform
