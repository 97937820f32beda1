#pragma once
// Manuals and the external updater: pure builders plus the calls that hand the
// work to the desktop or to the updater program.
#include <QString>

#include "core/lang/text_table.h"

namespace orbelle::gui {

// File name of the manual in the program folder for a language; empty when
// there is none for it.
QString manual_file_name(const QString& language);

// Full path of the manual; empty when the language has none.
QString manual_path(const QString& program_folder, const QString& language);

// Body of the error box shown when the manual cannot be opened (title: text 327).
QString manual_error_text(const TextTable& texts, const QString& path);

// Opens the manual with the desktop. False when there is none for the language,
// the file is missing or the desktop refuses it.
bool open_manual(const QString& path);

// How the updater is asked to run (the updater reads the number).
enum class UpdateMode { automatic_check = 0, manual_check = 1, download = 2 };

// Path on the update host where the updater finds this program's updates.
inline constexpr const char* update_path = "/modellbau/service/updater/zor-tk-4/";

// The updater's description of this installation: program, version, file name,
// window id, update address, mode and "de"/"gb", joined with " *".
QString updater_command_line(const QString& language, quint64 window_id, const QString& update_base,
                             int mode);

// The updater program of the installation: "U_p_d_a_t_e_r.exe" when that file is
// in the program folder, else "Updater.exe" (which may not exist either).
QString updater_program(const QString& program_folder);

// Starts the updater when its file exists, with the command line as the one
// argument and the program folder as working folder; no shell is involved.
// Returns whether a process was started; callers ignore failures.
bool start_updater(const QString& program_folder, const QString& command_line);

}  // namespace orbelle::gui
