#pragma once
// The user guide delivered with the program (guide/guide.de.md, guide.en.md
// beside the program or in share/orbelle), shown in a window of its own. The
// manual command shows it when the maker's manual is not there.
#include <QString>

class QWidget;

namespace orbelle::gui {

// The guide for a language ("Deutsch" gets the German guide, every other
// language the English one); empty when no guide is delivered.
QString user_guide_path(const QString& program_folder, const QString& language);

// Opens the guide in a window; false when there is none.
bool show_user_guide(QWidget* parent, const QString& program_folder, const QString& language, const QString& title);

}  // namespace orbelle::gui
