#pragma once
// The one message layout every long file or device operation uses on failure.
#include <QString>

#include "core/lang/text_table.h"

namespace orbelle::gui {

// Error number of "permission denied" (for example a write-protected card).
inline constexpr int error_permission_denied = 70;

// "State: s", CR LF, "Error: e", CR LF, the description; for error 70 an empty
// line and texts 449, 450 and 451 on lines of their own follow. A lead text (a
// message from the text table) stands before it, followed by an empty line.
QString error_message_text(int state_code, int error_number, const QString& description,
                           const TextTable& texts, const QString& lead = {});

// Message texts are joined with CR LF or a bare CR as the files store them; a
// dialog shows them with plain line feeds.
QString display_line_breaks(QString text);

}  // namespace orbelle::gui
