#pragma once

namespace vantrel {

// Whether a window shown now reaches a screen that someone looks at, so that a modal message may
// wait for an answer: never on the offscreen and minimal platforms (tests, CI), which draw for
// nobody; on X11 and Wayland only while a display is named; always on Windows, whose desktop is
// there for every window program.
bool DisplayAvailable();

}  // namespace vantrel
