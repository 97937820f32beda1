#include "gui/qt_text.h"
