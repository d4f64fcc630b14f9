#pragma once

#if JUCE_LINUX
#include <X11/Xlib.h>

// A bare virtual display has no window manager, so atoms that one would
// create do not exist yet, and the framework reads window properties through
// them. Creating them up front gives the windows the display a desktop has.
inline void createWindowManagerAtoms()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    for (const char* name :
         { "WM_STATE", "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_CHANGE_STATE", "_NET_WM_PING",
           "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
           "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS" })
        XInternAtom (display, name, False);
    // Kept open for the life of the process: a virtual display that loses its
    // last client resets, and the atoms with it.
}
#else
inline void createWindowManagerAtoms() {}
#endif
