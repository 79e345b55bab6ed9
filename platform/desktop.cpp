// The program's desktop identity. Its names come from the build, the same that name the desktop
// entry and the installed icons.
#include "platform/desktop.h"
#include "platform/desktop_internal.h"
#include "platform/display_internal.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "platform/system.h"
#include "platform/x11_window_internal.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef PELORIN_APP_ID
#error "PELORIN_APP_ID: the desktop entry's ID"
#endif
#ifndef PELORIN_APP_NAME
#error "PELORIN_APP_NAME: the program's name as a player sees it"
#endif

namespace platform {

namespace {

// The icon's sizes that the window carries: a title bar's and a task list's, up to a switcher's.
constexpr int ICON_SIZES[] = {16, 32, 48, 64, 128};
// Where a window takes one icon only (SDL's, on drivers other than X11).
constexpr int SINGLE_ICON_SIZE = 64;

struct Identity {
    bool iconWanted = false;
    bool iconRead = false;
    std::vector<PixmapPtr> icons; // smallest first
    std::string startupId;        // the launcher's, until the window first shows
};

Identity I;

void SetUnlessSet(const char* variable, const std::string& value) {
    setenv(variable, value.c_str(), 0);
}

std::string SizeName(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// The icon at each size of ICON_SIZES that the first place holding any of them has. One line on
// standard error where there is none, or where one of them cannot be read.
std::vector<PixmapPtr> ReadIcons() {
    const std::string file = std::string(PELORIN_APP_ID) + ".png";
    const std::vector<std::string> places = IconThemePlaces();
    for (const std::string& place : places) {
        std::vector<PixmapPtr> icons;
        std::string problem;
        for (int size : ICON_SIZES) {
            const std::string path = place + SizeName(size, size) + "/apps/" + file;
            if (FileType(path) == FILETYPE_NONE)
                continue;
            std::string error;
            PixmapPtr icon = LoadPixmap(path, &error);
            // A size other than its folder's could be any size, too large for the property.
            if (icon && (icon->Width() != size || icon->Height() != size)) {
                error = "its size is " + SizeName(icon->Width(), icon->Height());
                icon = nullptr;
            }
            if (icon)
                icons.push_back(icon);
            else if (problem.empty())
                problem = path + ": " + error;
        }
        if (!problem.empty())
            Warn("display", "window icon " + problem +
                                (icons.empty() ? "; the window has no icon" : "; left out"));
        if (!icons.empty() || !problem.empty())
            return icons;
    }
    std::string where = places.size() > 1 ? "in neither " : "not in ";
    for (size_t i = 0; i < places.size(); ++i)
        where += (i == 0 ? "" : " nor ") + places[i];
    Warn("display", "no window icon: " + file + " is " + where);
    return {};
}

const std::vector<PixmapPtr>& Icons() {
    if (!I.iconRead) {
        I.icons = ReadIcons();
        I.iconRead = true;
    }
    return I.icons;
}

void PutIcon(SDL_Window* window) {
    if (Icons().empty() || detail::SetX11Icon(window, I.icons))
        return;
    PixmapPtr one = I.icons.front();
    for (const PixmapPtr& icon : I.icons)
        if (icon->Width() <= SINGLE_ICON_SIZE)
            one = icon;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        one->PixelPtr(0, 0), one->Width(), one->Height(), 32, one->Pitch(), SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

} // namespace

void SetUpDesktopIdentity() {
    SetUnlessSet("SDL_VIDEO_X11_WMCLASS", PELORIN_APP_ID);
    SetUnlessSet("SDL_VIDEO_WAYLAND_WMCLASS", PELORIN_APP_ID);
    // The sound library names its connection after the executable, which only an override
    // replaces; the id and the icon it leaves unset.
    SetUnlessSet("PULSE_PROP_OVERRIDE_application.name", PELORIN_APP_NAME);
    SetUnlessSet("PULSE_PROP_application.id", PELORIN_APP_ID);
    SetUnlessSet("PULSE_PROP_application.icon_name", PELORIN_APP_ID);
    if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) {
        I.startupId = id;
        unsetenv("DESKTOP_STARTUP_ID");
    }
    SetWindowIcon();
}

void SetWindowIcon() {
    // Once wanted, every window gets the icon before it is mapped: only a window opened before
    // that needs it now.
    if (I.iconWanted)
        return;
    I.iconWanted = true;
    if (SDL_Window* window = detail::SdlWindow())
        PutIcon(window);
}

namespace detail {

void DressWindow(SDL_Window* window) {
    if (I.iconWanted)
        PutIcon(window);
    if (!I.startupId.empty())
        SetX11StartupId(window, I.startupId);
}

void WindowShown(SDL_Window* window) {
    if (I.startupId.empty())
        return;
    EndX11Startup(window, I.startupId);
    I.startupId.clear();
}

void BoxShown() {
    if (I.startupId.empty())
        return;
    if (SDL_Window* window = SdlWindow())
        EndX11Startup(window, I.startupId);
    else
        EndX11StartupWithoutWindow(I.startupId);
    I.startupId.clear();
}

std::vector<uint32_t> BoxIcon() {
    if (!I.iconWanted)
        return {};
    std::vector<uint32_t> items;
    for (const PixmapPtr& icon : Icons()) {
        items.push_back(static_cast<uint32_t>(icon->Width()));
        items.push_back(static_cast<uint32_t>(icon->Height()));
        for (int y = 0; y < icon->Height(); ++y)
            for (int x = 0; x < icon->Width(); ++x)
                items.push_back(icon->ReadPixel(x, y));
    }
    return items;
}

} // namespace detail

} // namespace platform
