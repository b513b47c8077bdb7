/*
 * False when Qt is set to offscreen or minimal; otherwise true on Windows, or when X11 or Wayland
 * names a display.
 */
#include "ui/Display.h"

#include <cstdlib>
#include <cstring>

namespace vantrel {

bool DisplayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // A prefix match, so values with options after the name count too.
    if (platform && (std::strncmp(platform, "offscreen", 9) == 0 || std::strncmp(platform, "minimal", 7) == 0))
        return false;
#ifdef _WIN32
    return true;
#else
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
#endif
}

}  // namespace vantrel
