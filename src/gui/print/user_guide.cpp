/*
 * Finds the delivered user guide for a language and shows it as Markdown in a non-modal window;
 * show_user_guide resolves the path first and builds no window when there is none.
 */
#include "gui/print/user_guide.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "core/install/data_folder.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

// Only the exact name Deutsch selects guide.de.md. Any other language tries guide.en.md first and,
// when that file is missing, falls back to the German guide, so a language such as Français with
// only guide.de.md delivered still gets a guide.
QString user_guide_path(const QString& program_folder, const QString& language) {
    const QString folder = qs(data_folder(ss(program_folder))) + QStringLiteral("/guide/");
    const QString preferred = folder + (language == QStringLiteral("Deutsch") ? QStringLiteral("guide.de.md")
                                                                               : QStringLiteral("guide.en.md"));
    if (QFileInfo(preferred).isFile()) return preferred;
    const QString other = folder + QStringLiteral("guide.de.md");
    return QFileInfo(other).isFile() ? other : QString();
}

bool show_user_guide(QWidget* parent, const QString& program_folder, const QString& language, const QString& title) {
    const QString path = user_guide_path(program_folder, language);
    if (path.isEmpty()) return false;
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("frm_guide"));
    // The function returns right after show(), so the dialog frees itself when it is closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->resize(820, 700);
    auto* layout = new QVBoxLayout(dialog);
    auto* browser = new QTextBrowser(dialog);
    browser->setObjectName(QStringLiteral("guide_text"));
    browser->setOpenExternalLinks(true);
    // Relative links and images in the guide resolve against the guide's own folder.
    browser->setSearchPaths({QFileInfo(path).path()});
    browser->setSource(QUrl::fromLocalFile(path), QTextDocument::MarkdownResource);
    layout->addWidget(browser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button emits rejected, and closing the dialog also deletes it.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    dialog->show();
    return true;
}

}  // namespace orbelle::gui
