/*
 * Builds the four sequence editors into the window's configuration pages and ties them to the
 * window's document, texts, sequence menus, settings folder and status line.
 * install_sequence_pages creates a SequencePages object owned by the window. It constructs each
 * editor with services from window_services and puts it into its page through place. It then
 * registers the tab strips as lockable and adds the caption bindings. Afterwards SequencePages
 * forwards retranslate to the editors and reports the shown output sequence.
 */
#include "gui/sequences/sequence_pages.h"

#include <QMessageBox>
#include <QVBoxLayout>

#include "core/text/paths.h"
#include "gui/config_panel.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "gui/sequences/function_sequence_editor.h"
#include "gui/sequences/light_switch_editor.h"
#include "gui/sequences/output_sequence_editor.h"
#include "gui/sequences/servo_sequence_editor.h"
#include "gui/widgets/tab_strip.h"

namespace orbelle::gui {

namespace {

// The editors keep the dialogs' folder in the window's settings ("SEQUENCE").
SequenceServices window_services(MainWindow& window) {
    // Starts from the default services so the message, file and text dialogs stay the Qt ones;
    // only the folder and status hooks are replaced below.
    SequenceServices services = default_sequence_services();
    // The lambdas hold the window by reference, so they read and write the live settings on each
    // call, and a folder stored by one export or import is where the next dialog of any editor
    // starts.
    services.folder = [&window] { return qs(native_path(window.settings.sequence_path)); };
    services.set_folder = [&window](const QString& folder) { window.settings.sequence_path = ss(folder); };
    services.show_status = [&window](const QString& text) { window.set_status(text); };
    return services;
}

// Reuses the page's vertical layout when it has one, so editors can stack on a page; otherwise a
// margin-free layout is made so the editor fills the page.
void place(QWidget* page, QWidget* editor) {
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    if (layout == nullptr) {
        layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(editor);
}

}  // namespace

// Each editor renews its own captions and then rereads the project.
void SequencePages::retranslate() {
    output_sequences->retranslate();
    function_sequences->retranslate();
    servo_sequences->retranslate();
    light_switch->retranslate();
}

// Forwards to the output editor, so the value is whatever sequence its tab strip shows.
int SequencePages::shown_output_sequence() const { return output_sequences->current_sequence(); }

// The window's menus are passed in, so the editors connect to them but leave their captions to the
// window.
SequencePages* install_sequence_pages(MainWindow& window) {
    auto* pages = new SequencePages(&window);
    pages->setObjectName(QStringLiteral("sequence_pages"));
    ConfigPanel* panel = window.config_panel();
    ProjectDocument& document = window.document();
    const TextTable& texts = window.texts();

    // Each editor gets its own services object, but all of them reach the same settings field
    // through the window.
    pages->output_sequences =
        new OutputSequenceEditor(document, texts, window_services(window), window.menus().a_seq);
    place(panel->page(ConfigPage::output_sequences), pages->output_sequences);

    pages->function_sequences =
        new FunctionSequenceEditor(document, texts, window_services(window), window.menus().f_seq);
    place(panel->page(ConfigPage::function_sequences), pages->function_sequences);

    pages->servo_sequences = new ServoSequenceEditor(document, texts, window_services(window), window.menus().s_seq);
    place(panel->sub_page(ConfigPage::servos, 0), pages->servo_sequences);

    // The light switch uses neither services nor a menu.
    pages->light_switch = new LightSwitchEditor(document, texts);
    place(panel->sub_page(ConfigPage::general, 1), pages->light_switch);

    for (TabStrip* strip : {pages->output_sequences->tab_strip(), pages->function_sequences->tab_strip(),
                            panel->sub_tab_strip(ConfigPage::general), panel->sub_tab_strip(ConfigPage::servos)})
        window.register_lockable(strip);

    CaptionBindings& bindings = window.caption_bindings();
    bindings.tab(panel->sub_tab_strip(ConfigPage::general), 0, 24);
    bindings.tab(panel->sub_tab_strip(ConfigPage::general), 1, 534);
    // The grids build their captions from many texts; one binding renews them all.
    bindings.add(sequence_text_ids::step, [pages](const QString&) { pages->retranslate(); });
    return pages;
}

}  // namespace orbelle::gui
