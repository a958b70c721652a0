// The window and its renderer. The 320 x 200 picture goes through the DAC into a streaming
// texture, is enlarged by whole factors with nearest-neighbour sampling into a second texture
// and then scaled smoothly into the 4:3 viewport, so every VGA pixel keeps the same size.
#include "platform/sdl/sdl_video.h"

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/sdl/sdl_input.h"
#include "platform/system.h"
#include "platform/video.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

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
int32_t MaxTextureWidth = 0;
int32_t MaxTextureHeight = 0;

uint8_t ShownFrame[Width * Height];
uint8_t ShownDac[256 * 3];
bool Damaged = true;
uint32_t Colours[256];
uint32_t Pixels[Width * Height];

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

void Present() {
    const uint8_t* dac = DacEntries();
    const uint8_t* screen = VideoMemory();
    if (std::memcmp(ShownDac, dac, sizeof ShownDac) != 0 || Damaged) {
        BuildColourTable(dac, Colours);
        std::memcpy(ShownDac, dac, sizeof ShownDac);
    }
    std::memcpy(ShownFrame, screen, sizeof ShownFrame);
    Damaged = false;
    for (int32_t i = 0; i < Width * Height; ++i)
        Pixels[i] = Colours[ShownFrame[i]];
    SDL_UpdateTexture(Frame, nullptr, Pixels, Width * 4);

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
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, source, nullptr, &target);
    SDL_RenderPresent(Renderer);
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

SDL_Window* CreateWindow() {
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    int32_t scale = FirstWindowScale(usable.w, usable.h);
    SDL_Window* window =
        SDL_CreateWindow("QUIBBO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                         240 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) FailDisplay("could not open its window");
    SDL_SetWindowMinimumSize(window, 320, 240);
    return window;
}

void OpenWindow() {
    StartVideo();
    Window = CreateWindow();
    // No vertical sync: a present must never hold up the game's own timing.
    Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED);
    if (Renderer != nullptr && ProcessorDrawnOpenGl(Renderer)) {
        // A fresh window without OpenGL, drawn by SDL's software renderer into shared memory.
        SDL_DestroyRenderer(Renderer);
        SDL_DestroyWindow(Window);
        Renderer = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        Window = CreateWindow();
    }
    if (Renderer == nullptr) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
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
    Damaged = true;
    NoteWindowOpened();
    Present();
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
    std::atexit(SDL_Quit);
    // The game reads only the keyboard; the mouse would only wake its waits.
    for (uint32_t type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL})
        SDL_EventState(type, SDL_IGNORE);
}

bool DisplayOpen() {
    return Window != nullptr;
}

void PresentIfChanged() {
    if (Window == nullptr) return;
    if (!Damaged && std::memcmp(ShownFrame, VideoMemory(), sizeof ShownFrame) == 0 &&
        std::memcmp(ShownDac, DacEntries(), sizeof ShownDac) == 0)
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

void ToggleFullScreen() {
    if (Window == nullptr) return;
    bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    NoteDisplayDamaged();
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
