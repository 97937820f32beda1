#pragma once
// Core keeps text as UTF-8 std::string; the window works with QString.
#include <QString>
#include <string>
#include <string_view>

namespace orbelle::gui {

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ss(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace orbelle::gui
