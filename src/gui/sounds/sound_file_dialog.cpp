/*
 * Shows Qt's own open dialog for one existing sound file, with a preview check box added below its
 * grid, and returns the chosen path together with the box's final state. While the box is ticked,
 * each change of the current item that names a file calls play. stop is called once after the
 * dialog closes, whether it was accepted or cancelled.
 */
#include "gui/sounds/sound_file_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>

namespace orbelle::gui {

SoundFileChoice choose_sound_file(QWidget* parent, const SoundFileRequest& request,
                                  const std::function<void(const QString&)>& play,
                                  const std::function<void()>& stop) {
    QFileDialog dialog(parent, request.caption, request.folder, request.name_filter);
    dialog.setObjectName(QStringLiteral("frm_sound_select"));
    // The platform's own dialog cannot take the preview box.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("wav"));

    auto* preview = new QCheckBox(request.preview_text, &dialog);
    preview->setObjectName(QStringLiteral("chk_preview"));
    preview->setChecked(request.preview);
    // The box goes into a new row that spans all columns. If the layout is not a grid, the box
    // stays a child of the dialog but is not placed.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(preview, grid->rowCount(), 0, 1, grid->columnCount());

    // The lambda captures preview by reference. It runs only while exec is running, when both the
    // dialog and the box still exist.
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, [&](const QString& path) {
        if (preview->isChecked() && QFileInfo(path).isFile() && play) play(path);
    });

    SoundFileChoice choice;
    // A cancelled dialog leaves path empty, and callers read an empty path as cancelled.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        choice.path = dialog.selectedFiles().constFirst();
    choice.preview = preview->isChecked();
    if (stop) stop();
    return choice;
}

}  // namespace orbelle::gui
