// The window and how the picture gets into it. Where the processor draws (SDL's software
// path: a virtual machine, Xvfb) the 320 x 200 palette indices go through the colour table
// straight into the window's own pixels, enlarged with nearest-neighbour sampling, and only the
// part that changed is drawn and sent. With a graphics processor the picture goes into a
// streaming texture, is enlarged by whole factors into a second texture and then scaled
// smoothly into the 4:3 viewport, so every VGA pixel keeps the same size. Which of the ways a
// window takes is chosen in sdl_renderer.cpp.
#include "platform/sdl/sdl_video.h"

#include "platform/sdl/sdl_settings.h"

#include "platform/backend.h"
#include "platform/host/display.h"
#include "platform/host/screen_caption.h"
#include "platform/host/window_text.h"
#include "platform/pc/system.h"
#include "platform/pc/video.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_icon.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <vector>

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
Presentation Way = Presentation::ScaledTexture;
int32_t MaxTextureWidth = 0;
int32_t MaxTextureHeight = 0;

uint8_t ShownFrame[Width * Height];
uint8_t ShownDac[256 * 3];
uint32_t ShownDacGeneration = 0; // DacGeneration() when ShownDac was last compared
bool Damaged = true;
uint32_t Colours[256]; // the DAC's 256 entries as ARGB pixels
bool Paused = false;
uint32_t PausedPicture[Width * Height]; // the game's picture dimmed, with the word over it
std::string Caption = "QUIBBO";         // the window's title while the game is not paused
// The words the window draws over the picture (the settings screen's, else the notice), and the
// picture with them.
std::vector<std::string> PromptLines, NoticeLines;
uint32_t TextPicture[Width * Height];

const std::vector<std::string>& WordsShown() {
    return PromptLines.empty() ? NoticeLines : PromptLines;
}

// The picture of the window, when it is not the game's alone: paused, or with words over it.
const uint32_t* ComposedPicture() {
    if (Paused) {
        ComposePausedPicture(ShownFrame, Colours, PausedPicture);
        return PausedPicture;
    }
    if (WordsShown().empty()) return nullptr;
    ComposeWindowText(ShownFrame, Colours, WordsShown(), TextPicture);
    return TextPicture;
}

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
void UpdateFrame();

// The player's window settings (platform/host/settings.h) as the window opens, and what the
// player did to the window since: only their own moves and resizes are kept, not where the
// window manager first put it.
Settings::Window Placement;
bool FullScreenToggled = false;
bool PlayerMovedOrResized = false;
uint32_t ShownAtMs = 0;
constexpr uint32_t WindowManagerSettleMs = 1000;

DisplayRect ViewFor(int32_t outputWidth, int32_t outputHeight) {
    return Placement.sharpScaling ? SharpViewport(outputWidth, outputHeight)
                                  : AspectViewport(outputWidth, outputHeight);
}

void UpdateFrame() {
    const uint8_t* screen = VideoMemory();
    std::memcpy(ShownFrame, screen, sizeof ShownFrame);
    const uint32_t* composed = ComposedPicture();
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Frame, nullptr, &pixels, &pitch) != 0) return;
    for (int32_t y = 0; y < Height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        const uint8_t* source = ShownFrame + y * Width;
        if (composed != nullptr) {
            std::memcpy(row, composed + y * Width, Width * sizeof(uint32_t));
            continue;
        }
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
    DisplayRect view = ViewFor(outputWidth, outputHeight);
    SDL_Rect target{view.x, view.y, view.width, view.height};
    SDL_Texture* source = Frame;
    if (Way == Presentation::ScaledTexture && PrepareScaled(view)) {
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

void PresentIntoSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(Window);
    if (!SurfaceTakesColours(surface)) return; // gone for a moment (a resize): damaged anyway
    DisplayRect view = ViewFor(surface->w, surface->h);
    DisplayRect part{0, 0, Width, Height};
    bool whole = Damaged || DacChanged() || Paused || !WordsShown().empty();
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
    if (const uint32_t* composed = ComposedPicture()) {
        DrawScaledPixels(composed, view, area, static_cast<uint8_t*>(surface->pixels),
                         surface->pitch);
    } else {
        DrawScaled(ShownFrame, Colours, view, area, static_cast<uint8_t*>(surface->pixels),
                   surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_Rect sent{area.x, area.y, area.width, area.height};
    if (whole) sent = SDL_Rect{0, 0, surface->w, surface->h};
    if (sent.w > 0 && sent.h > 0 && SDL_UpdateWindowSurfaceRects(Window, &sent, 1) != 0)
        Damaged = true;
}

void Present() {
    if (Way == Presentation::IntoSurface)
        PresentIntoSurface();
    else
        PresentThroughRenderer();
}

// How the next window opens: as the command line asked, then as the player last switched.
bool FullScreenAtOpen = false;

SDL_Window* CreateWindow() {
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    int32_t scale = FirstWindowScale(usable.w, usable.h);
    int width = 320 * scale, height = 240 * scale;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // Where the player left it, as long as that still fits the desktop (a smaller monitor now).
    if (Placement.width > 0 && Placement.width <= usable.w && Placement.height <= usable.h) {
        width = Placement.width;
        height = Placement.height;
    }
    if (Placement.placed && Placement.x >= usable.x - width / 2 &&
        Placement.x + width / 2 <= usable.x + usable.w && Placement.y >= usable.y &&
        Placement.y + height / 2 <= usable.y + usable.h) {
        x = Placement.x;
        y = Placement.y;
    }
    SDL_Window* window =
        SDL_CreateWindow("QUIBBO", x, y, width, height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                             (FullScreenAtOpen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (window == nullptr) FailDisplay("could not open its window");
    SDL_SetWindowMinimumSize(window, 320, 240);
    SetGameIcon(window);
    SDL_ShowCursor(FullScreenAtOpen ? SDL_DISABLE : SDL_ENABLE);
    return window;
}

void OpenWindow() {
    StartVideo();
    // The window stays hidden until it can show the picture, so no half-made window flashes
    // up and the first one seen is the one that stays.
    WindowDrawing drawing = OpenWindowDrawing(CreateWindow);
    Window = drawing.window;
    Renderer = drawing.renderer;
    Way = drawing.presentation;
    if (Way != Presentation::IntoSurface) {
        if (Renderer == nullptr) FailDisplay("could not draw into its window");
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(Renderer, &info);
        MaxTextureWidth = info.max_texture_width;
        MaxTextureHeight = info.max_texture_height;
        Frame = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  Width, Height);
        if (Frame == nullptr) FailDisplay("could not draw into its window");
        SDL_SetTextureScaleMode(Frame, SDL_ScaleModeNearest);
    }
    SDL_ShowWindow(Window);
    ShownAtMs = SDL_GetTicks();
    Damaged = true;
    if (std::string notice = TakeSettingsNotice(); !notice.empty())
        NoticeLines = WindowTextLines(notice);
    NoteWindowOpened();
    Present();
    // The pads start after the first picture: their subsystem takes a few milliseconds to
    // start, and the window should not wait for it.
    StartGamepads();
}

void CloseWindow() {
    if (Window != nullptr) {
        // What the player made of the window is kept for the next start.
        Settings settings = CurrentSettings();
        settings.window = WindowAsLeft(settings.window);
        ChangeSettings(settings);
    }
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

// Wayland's library writes its own line to standard error when it has no runtime folder to
// find the display in, before QUIBBO can say anything. Without one (and without a display named
// by its full path) SDL is told to try only the drivers that can still show a picture.
void SkipUnreachableWayland() {
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr) return;
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display != nullptr && display[0] == '/') return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat folder;
    if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &folder) == 0 &&
        S_ISDIR(folder.st_mode))
        return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (std::strcmp(driver, "wayland") == 0 || ShowsNothing(driver)) continue;
        drivers.append(drivers.empty() ? "" : ",").append(driver);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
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
    SkipUnreachableWayland();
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

void ShowPaused(bool paused) {
    Paused = paused;
    Damaged = true;
    if (Window == nullptr) return;
    SDL_SetWindowTitle(Window, paused ? "QUIBBO (paused)" : Caption.c_str());
    Present();
}

void FollowScreen() {
    std::string caption = ScreenCaption();
    if (caption == Caption) return;
    Caption = caption;
    if (Window != nullptr && !Paused) SDL_SetWindowTitle(Window, Caption.c_str());
}

void HideWindow() {
    if (Window != nullptr) SDL_HideWindow(Window);
}

void ShowSettingsPrompt(const std::string& title, const std::string& picture) {
    PromptLines = picture.empty() ? std::vector<std::string>() : WindowTextLines(picture);
    if (!PromptLines.empty()) NoticeLines.clear();
    if (Window == nullptr) return;
    SDL_SetWindowTitle(Window, title.empty() ? Caption.c_str() : title.c_str());
    NoteDisplayDamaged();
}

void DismissNotice() {
    if (NoticeLines.empty()) return;
    NoticeLines.clear();
    NoteDisplayDamaged();
}

void ToggleFullScreen() {
    if (Window == nullptr) return;
    bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    FullScreenAtOpen = !full;
    FullScreenToggled = true;
    NoteDisplayDamaged();
}

void SetWindowAtOpen(const Settings::Window& window) {
    Placement = window;
}

void NoteWindowMovedOrResized() {
    if (Window != nullptr && SDL_GetTicks() - ShownAtMs >= WindowManagerSettleMs &&
        (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        PlayerMovedOrResized = true;
}

Settings::Window WindowAsLeft(const Settings::Window& before) {
    Settings::Window left = before;
    if (FullScreenToggled) left.fullScreen = FullScreenAtOpen;
    if (Window != nullptr && PlayerMovedOrResized &&
        (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
        SDL_GetWindowSize(Window, &left.width, &left.height);
        SDL_GetWindowPosition(Window, &left.x, &left.y);
        left.placed = true;
    }
    return left;
}

void SetFullScreenAtOpen(bool fullScreen) {
    FullScreenAtOpen = fullScreen;
}

void FollowVideoMode(uint8_t mode) {
    if (mode == GraphicsMode320x200) {
        if (!DisplayOpen())
            OpenWindow();
        else
            NoteDisplayDamaged();
    } else {
        CloseWindow();
    }
}

} // namespace platform::sdl
