#pragma once
// Sizes and places the main window on a screen's free area (the screen less
// its panels), so that a laptop shows the whole window, title bar included.
#include <QMargins>
#include <QRect>
#include <QSize>

namespace orbelle::gui {

// The smallest window the layout allows; pages scroll below it.
inline constexpr QSize smallest_main_window{1024, 600};

// The client geometry for a window that wants `wanted` on the free area
// `available`, with `frame` the window manager's decoration around it: the
// wanted size where it fits, else the free area less the decoration, never
// below `minimum`; centred across and vertically where there is room.
QRect fitted_window_geometry(const QRect& available, QSize wanted, const QMargins& frame,
                             QSize minimum = smallest_main_window);

}  // namespace orbelle::gui
