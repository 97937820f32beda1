/*
 * Computes where the main window's client area goes: its wanted size, capped at the free area less
 * the window frame and never below the minimum, then centred.
 */
#include "gui/window_fit.h"

#include <algorithm>

namespace orbelle::gui {

QRect fitted_window_geometry(const QRect& available, QSize wanted, const QMargins& frame, QSize minimum) {
    const int room_width = available.width() - frame.left() - frame.right();
    const int room_height = available.height() - frame.top() - frame.bottom();
    // For an area of 1366×728 with frame margins 8, 30, 8 and 8, the room is 1350×690. A wanted
    // 1400×900 then becomes 1350×690, which is above the 1024×600 minimum and so stays.
    const QSize size(std::max(minimum.width(), std::min(wanted.width(), room_width)),
                     std::max(minimum.height(), std::min(wanted.height(), room_height)));
    const int outer_width = size.width() + frame.left() + frame.right();
    const int outer_height = size.height() + frame.top() + frame.bottom();
    // A window larger than the area keeps its title bar on the screen.
    const int left = available.x() + std::max(0, (available.width() - outer_width) / 2);
    const int top = available.y() + std::max(0, (available.height() - outer_height) / 2);
    // The frame's left and top margins are added because the returned rectangle is the client
    // area, inside the decoration.
    return {QPoint(left + frame.left(), top + frame.top()), size};
}

}  // namespace orbelle::gui
