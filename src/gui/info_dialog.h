#pragma once
// frm_info: program version and the company's address with its web page and
// e-mail address (both open with the desktop when clicked), and the details a
// support question needs.
#include <QDialog>
#include <QStringList>

#include "gui/shell_links.h"

class QLabel;

namespace orbelle::gui {

class InfoDialog : public QDialog {
    Q_OBJECT
public:
    // `details`: further lines below the address (the Qt version, the settings file).
    InfoDialog(const QString& version, const ShellLinks& links, QWidget* parent = nullptr,
               const QStringList& details = {});

    QLabel* program_label() const { return program_; }
    QLabel* name_label() const { return name_; }
    QLabel* web_label() const { return web_; }
    QLabel* mail_label() const { return mail_; }
    QLabel* details_label() const { return details_; }

private:
    QLabel* program_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* web_ = nullptr;
    QLabel* mail_ = nullptr;
    QLabel* details_ = nullptr;
};

// The name label: a line break before each of company name, street and town.
QString company_lines(const ShellLinks& links);

}  // namespace orbelle::gui
