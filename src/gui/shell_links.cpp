/*
 * Reads the help-menu links and the company address from the [LINKS] and [COMPANY] sections into a
 * ShellLinks, each value trimmed.
 */
#include "gui/shell_links.h"

#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

// Trimming means a key that holds only spaces gives an empty string, the same as a key left blank.
QString value(const IniFile& ini, const char* section, const char* key) {
    return qs(ini.get(section, key)).trimmed();
}

}  // namespace

ShellLinks read_shell_links(const IniFile& ini) {
    ShellLinks links;
    links.forum = value(ini, "LINKS", "FORUM");
    links.faq = value(ini, "LINKS", "FAQ");
    links.social = value(ini, "LINKS", "SOCIAL");
    links.sound_center = value(ini, "LINKS", "SOUNDCENTER");
    links.sounds = value(ini, "LINKS", "SOUNDS");
    links.update_base = value(ini, "LINKS", "UPDATE");
    links.web = value(ini, "LINKS", "WEB");
    links.mail = value(ini, "LINKS", "MAIL");
    links.company_name = value(ini, "COMPANY", "NAME");
    links.company_street = value(ini, "COMPANY", "STREET");
    links.company_town = value(ini, "COMPANY", "TOWN");
    return links;
}

}  // namespace orbelle::gui
