#pragma once
// Opens the module library orbelle-media (Qt Multimedia) the first time a sound
// is played or an audio device looked for, so that neither it nor what it pulls
// in is loaded at start. Looked for beside the program (the build folder, the
// Windows installation), then in the installed library folder.
#include <QStringList>

#include "gui/media/media_module.h"

namespace orbelle::gui {

// The backend, or nullptr where the module cannot be found or opened: then the
// program has no audio device (the reason goes to the log once).
media::Backend* media_backend();

// Where the module is looked for, in order.
QStringList media_module_paths();

}  // namespace orbelle::gui
