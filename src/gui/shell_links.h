#pragma once
// Web addresses and the company address shown by the help menu and the info box.
// None is built into the program: they are read from soundmodul.ini, and a link
// that is not set leaves its command disabled.
//
//   [LINKS]   FORUM, FAQ, SOCIAL, SOUNDCENTER, SOUNDS, UPDATE (update host, e.g.
//             "https://www.example.com"), WEB, MAIL (address without "mailto:")
//   [COMPANY] NAME, STREET, TOWN
#include <QString>

#include "core/ini/ini_file.h"

namespace orbelle::gui {

struct ShellLinks {
    QString forum;
    QString faq;
    QString social;
    QString sound_center;
    QString sounds;
    QString update_base;
    QString web;
    QString mail;
    QString company_name;
    QString company_street;
    QString company_town;
};

ShellLinks read_shell_links(const IniFile& ini);

}  // namespace orbelle::gui
