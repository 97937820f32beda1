/*
 * Builds the configuration pages of the main window's panel on one ConfigBinder and keeps their
 * captions in the window's language. The constructor points the rule context at the sequence
 * pages, fills each page through PageBuilder, binds the tab captions and tab enabling, and
 * registers a single caption binding that retranslates everything. A final refresh derives the
 * state once every control exists. The object is parented to the window and detaches the
 * WidgetTexts table in its destructor.
 */
#include "gui/config/config_pages.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "core/model/servos.h"
#include "gui/config/config_binder.h"
#include "gui/config/page_builder.h"
#include "gui/config/pages.h"
#include "gui/config_panel.h"
#include "gui/main_window.h"
#include "gui/sequences/function_sequence_editor.h"
#include "gui/sequences/light_switch_editor.h"
#include "gui/sequences/sequence_pages.h"
#include "gui/sequences/servo_sequence_editor.h"
#include "gui/widgets/tab_strip.h"
#include "gui/widgets/widget_texts.h"

namespace orbelle::gui {

namespace {

// Tab indices of the servo sub-strip; tab 1 holds the first servo page built in build().
constexpr int servo_sequences_tab = 0;
constexpr int twb3_servo_tab = 2;
constexpr int ir_servo_tab = 3;
constexpr int servo_index_twb3 = 4;  // "TWB-3: Servo 3" in `servos`
constexpr int servo_index_ir = 2;    // "FN-OP-48-6: Servo 1"

}  // namespace

ConfigPages::ConfigPages(MainWindow& window, QObject* parent) : QObject(parent), window_(window) {
    setObjectName(QStringLiteral("config_pages"));
    binder_ = new ConfigBinder(window.document(), window.texts(), this);
    // The function selectors and curves on the pages caption themselves from the window's table.
    WidgetTexts::instance().set_table(&window.texts());
    // Evaluated on every rule call, so the rules see the output sequence shown at that moment;
    // without sequence pages the context stays default.
    binder_->rule_context = [this] {
        RuleContext context;
        if (SequencePages* pages = window_.sequence_pages()) context.shown_output_sequence = pages->shown_output_sequence();
        return context;
    };
    build();
    bind_tabs();
    // One binding renews every caption of the pages after the language is loaded.
    window.caption_bindings().add(page_text::mode_frame, [this](const QString&) { retranslate(); });
    binder_->refresh();
}

// Clears the table set in the constructor, so WidgetTexts no longer points at the window's table
// once the pages are gone.
ConfigPages::~ConfigPages() { WidgetTexts::instance().set_table(nullptr); }

void ConfigPages::build() {
    ConfigPanel* panel = window_.config_panel();
    PageBuilder b(*binder_);
    // Pages with sub-pages are addressed by sub-page index; the varnik and servo builders also
    // take which multiswitch or which entry of `servos` they show.
    build_general_page(b, panel->sub_page(ConfigPage::general, 0));
    build_driving_sound_page(b, panel->sub_page(ConfigPage::driving_sound, 0));
    build_driving_sound_2_page(b, panel->sub_page(ConfigPage::driving_sound, 1));
    build_random_sounds_page(b, panel->page(ConfigPage::random_sounds));
    build_channels_page(b, panel->page(ConfigPage::channels));
    build_varnik_page(b, panel->sub_page(ConfigPage::varnik, 0), 0);
    build_varnik_page(b, panel->sub_page(ConfigPage::varnik, 1), 1);
    build_drqts_page(b, panel->page(ConfigPage::drqts));
    build_inputs_page(b, panel->page(ConfigPage::inputs));
    build_outputs_page(b, panel->page(ConfigPage::outputs));
    build_servo_page(b, panel->sub_page(ConfigPage::servos, 1), 0);
    build_servo_page(b, panel->sub_page(ConfigPage::servos, 2), servo_index_twb3);
    build_servo_page(b, panel->sub_page(ConfigPage::servos, 3), servo_index_ir);
    build_twb3_page(b, panel->page(ConfigPage::twb3));
}

void ConfigPages::bind_tabs() {
    ConfigPanel* panel = window_.config_panel();
    TabStrip* servo_tabs = panel->sub_tab_strip(ConfigPage::servos);
    // The first servo tab shows the translated caption followed by " 1 + 2".
    binder_->caption(servo_tabs, {466, -1, "Servosequenz"}, [servo_tabs](const QString& t) {
        servo_tabs->setTabText(servo_sequences_tab, t + QStringLiteral(" 1 + 2"));
    });
    TabStrip* driving_tabs = panel->sub_tab_strip(ConfigPage::driving_sound);
    binder_->caption(driving_tabs, {19, -1, "Fahrsound"}, [driving_tabs](const QString& t) {
        // Both driving sound tabs share one caption; the second adds " 2".
        driving_tabs->setTabText(0, t);
        driving_tabs->setTabText(1, t + QStringLiteral(" 2"));
    });
    // The expansion pages of the servo strip need their module.
    binder_->on_refresh(servo_tabs, [servo_tabs](const Project&, const DerivedState& s) {
        // Each expansion tab is enabled from the page_enabled state of its servo.
        servo_tabs->setTabEnabled(twb3_servo_tab, s.servo_states[servo_index_twb3].page_enabled);
        servo_tabs->setTabEnabled(ir_servo_tab, s.servo_states[servo_index_ir].page_enabled);
    });
    for (TabStrip* strip : {driving_tabs, panel->sub_tab_strip(ConfigPage::varnik)}) window_.register_lockable(strip);

    // The sequence editors' own captions that have no module text.
    if (SequencePages* pages = window_.sequence_pages()) {
        FunctionSequenceEditor* functions = pages->function_sequences;
        binder_->text(functions->mode_button(1), {page_text::once_immediate_stop, -1, "Einmal/Sofortstopp"});
        binder_->text(functions->mode_button(3), {page_text::loop_immediate_stop, -1, "Schleife/Sofortstopp"});
        ServoSequenceEditor* servo = pages->servo_sequences;
        for (int k = 1; k <= 2; ++k) {
            const ServoSequenceEditor::Controls& c = servo->controls(k);
            binder_->text(c.extended_travel, {page_text::extended_travel, -1, "Erweiterter Servoweg (0,700 - 2,300ms)"});
            binder_->text(c.sound_on_movement, {page_text::sound_on_movement, -1, "Sound bei Servobewegung"});
            binder_->text(c.sound_not_at_rest, {page_text::sound_not_at_rest, -1, "Sound wenn nicht in Grundstellung"});
            QGroupBox* frame = c.frame;
            QCheckBox* on = c.on;
            // The box's text joins the frame's title, as it stands when the suffix is set, with
            // the translated suffix.
            binder_->caption(on, {page_text::on_suffix, -1, " ein"},
                             [on, frame](const QString& suffix) { on->setText(frame->title() + suffix); });
        }
    }
}

void ConfigPages::retranslate() {
    binder_->retranslate();
    // Decimal values are shown again with the new language's separator.
    binder_->refresh();
    // Widgets captioned through WidgetTexts are told to take up the new table texts.
    WidgetTexts::instance().announce_change();
}

// Parented to the window, which then owns and deletes it.
ConfigPages* install_config_pages(MainWindow& window) { return new ConfigPages(window, &window); }

}  // namespace orbelle::gui
