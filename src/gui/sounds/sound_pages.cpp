/*
 * Connects the main window's sound pages to the sound panel. The constructor fills
 * SoundPageServices with callbacks into the window, the document, the player and the loudness
 * cache. It then binds the panel, adds the Match loudness and Waveform buttons, and hooks into
 * caption updates, document changes and shutdown. Choosing a file runs the file dialog, stores the
 * last folder and the preview setting, and hands the path to take_file. take_file routes the path
 * through the import logic, with messages from dialogs_. Match loudness and the waveform view both
 * work on those slots of the page shown that have a file.
 */
#include "gui/sounds/sound_pages.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>

#include "core/sounds/wav_check.h"
#include "core/text/paths.h"
#include "gui/card/memory_display.h"
#include "gui/main_window.h"
#include "gui/project/window_interaction.h"
#include "gui/qt_text.h"
#include "gui/sound_panel.h"
#include "gui/sounds/sound_file_dialog.h"
#include "gui/sounds/sound_import.h"
#include "gui/sounds/sound_player.h"
#include "gui/sounds/sound_slot_table.h"
#include "gui/sounds/waveform_view.h"

namespace orbelle::gui {

namespace {

constexpr int text_open_sound = 366;
constexpr int text_wav_filter = 281;
constexpr int text_preview = 543;
constexpr int text_no_audio = 1170;
constexpr int text_cannot_play = 1171;
constexpr int text_import_button = 1182;
constexpr int text_audio_files = 1187;
constexpr int text_match_button = 1188;
constexpr int text_waveform_button = 1194;
constexpr int text_all_files = 1585;

}  // namespace

// The window is the QObject parent and so owns this object. A null dialogs falls back to the
// standard dialogs.
SoundPages::SoundPages(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs)
    : QObject(&window), window_(window), dialogs_(std::move(dialogs)) {
    setObjectName(QStringLiteral("sound_pages"));
    if (!dialogs_) dialogs_ = std::make_shared<StandardProjectDialogs>();
    player_ = new SoundPlayer(this);
    player_->on_note = [this](const QString& note) { window_.set_status(note); };
    loudness_ = new LoudnessCache(this);

    SoundPageServices services;
    services.choose_file = [this](int slot) { return choose_file(slot); };
    services.play = [this](const QString& path) { player_->play_sound(path); };
    services.check_sounds = [this] { check_sounds(); };
    services.show_memory_use = [this] { show_memory_use(window_); };
    services.project_folder = [this] { return project_folder(); };
    services.show_message = [this](const QString& title, const QString& text) {
        dialogs_->show(&window_, title, text, MessageIcon::exclamation);
    };
    services.output_name = [this](int output) { return qs(window_.document().project().output(output).name); };
    services.take_file = [this](const QString& path) { return take_file(path); };
    // Returns empty until the background measurement arrives. measured() then refreshes the panel,
    // which asks again and finds the result.
    services.loudness_text = [this](int slot) {
        const std::string& file = window_.document().project().sound(slot).file;
        const std::optional<LoudnessResult> known = loudness_->lookup(qs(native_path(file)));
        return known ? loudness_row_text(*known, decimal_separator()) : QString();
    };
    panel().set_services(std::move(services));
    panel().bind(window.document(), text_lookup(window.texts()));
    window.register_lockable(&panel());
    build_tools();
    connect(loudness_, &LoudnessCache::measured, this, [this] { panel().refresh_loudness(); });

    // The backup option and other edits can change what the card must hold.
    connect(&window.document(), &ProjectDocument::changed, this, [this] {
        show_memory_use(window_);
        // Output names may have changed: the headings name them.
        if (window_.page_number <= 5) panel().refresh();
    });

    // Sets the player's message texts and the tool buttons. The buttons exist by now because
    // build_tools runs before this binding is added.
    window.caption_bindings().add(text_open_sound, [this](const QString&) {
        player_->no_device_text = window_.text(text_no_audio);
        player_->failed_text = window_.text(text_cannot_play);
        match_button_->setText(window_.text(text_match_button));
        waveform_button_->setText(window_.text(text_waveform_button));
        panel().retranslate();
    });

    // Closing the program stops a sound that is playing.
    auto earlier = window.on_shutdown;
    window.on_shutdown = [this, earlier] {
        player_->stop();
        if (earlier) earlier();
    };
}

SoundPanel& SoundPages::panel() const { return *window_.sound_panel(); }

QString SoundPages::project_folder() const {
    return qs(folder_part(window_.settings.project_file));
}

// Lengths, loudness and levels are only shown, so they take the language's separator.
char SoundPages::decimal_separator() const { return window_.shown_decimal_separator(); }

void SoundPages::build_tools() {
    // Below the rows, above the information label.
    auto* bar = new QHBoxLayout;
    match_button_ = new QPushButton(&panel());
    match_button_->setObjectName(QStringLiteral("cmd_match_loudness"));
    waveform_button_ = new QPushButton(&panel());
    waveform_button_->setObjectName(QStringLiteral("cmd_waveform"));
    bar->addWidget(match_button_);
    bar->addWidget(waveform_button_);
    bar->addStretch(1);
    // Index 1 puts the bar after the layout's first item. If the panel's layout is not a box
    // layout, no bar is inserted, though the buttons still exist as children of the panel.
    if (auto* layout = qobject_cast<QBoxLayout*>(panel().layout())) layout->insertLayout(1, bar);
    connect(match_button_, &QPushButton::clicked, this, &SoundPages::match_loudness);
    connect(waveform_button_, &QPushButton::clicked, this, &SoundPages::show_waveform);
}

QString SoundPages::take_file(const QString& chosen) {
    SoundImportServices services;
    services.text = text_lookup(window_.texts());
    // Beside the project; a project not saved yet imports beside the source.
    services.target_folder = [this, chosen] {
        const QString project = project_folder();
        // A saved project in folder P imports into P/sounds. An unsaved project imports into a
        // "sounds" folder beside the source file.
        const QString base = project.isEmpty() ? QFileInfo(chosen).absolutePath() : project;
        return QDir(base).filePath(QStringLiteral("sounds"));
    };
    services.show = [this](const QString& title, const QString& text, bool error) {
        dialogs_->show(&window_, title, text, error ? MessageIcon::error : MessageIcon::information);
    };
    services.offer_import = [this](const QString& title, const QString& text) {
        // The platform's box names its button "Import"; other dialogs (a test's) answer OK or Cancel.
        if (dynamic_cast<StandardProjectDialogs*>(dialogs_.get()) != nullptr)
            return ask_import(&window_, title, text, window_.text(text_import_button));
        // Only a yes answer counts as Import; any other answer declines.
        return dialogs_->ask(&window_, title, text, AskButtons::ok_cancel, MessageIcon::exclamation) ==
               orbelle::Answer::yes;
    };
    services.status = [this](const QString& note) { window_.set_status(note); };
    // The separator is taken when the file is taken, so a language change before the next choice
    // is picked up then.
    services.decimal_separator = decimal_separator();
    return take_sound_file(chosen, services);
}

namespace {

// The slots of the page shown that have a file, in row order.
template <typename Make>
auto page_slots_with_files(MainWindow& window, int page, const TextLookup& text, Make make) {
    // The element type is whatever make returns, so the same walk yields either
    // LoudnessMatchChoice or WaveformSlot.
    std::vector<decltype(make(0, QString(), QString()))> out;
    // Slots with an empty file are skipped; the order follows sound_page_slots.
    for (const int slot : sound_page_slots(page)) {
        const std::string& file = window.document().project().sound(slot).file;
        if (!file.empty()) out.push_back(make(slot, qs(sound_row_name(slot, text)), qs(native_path(file))));
    }
    return out;
}

}  // namespace

void SoundPages::match_loudness() {
    const TextLookup text = text_lookup(window_.texts());
    std::vector<LoudnessMatchChoice> choices = page_slots_with_files(
        window_, panel().page(), text, [this](int slot, const QString& name, const QString& path) {
            return LoudnessMatchChoice{slot, name, path, window_.document().project().sound(slot).volume};
        });
    // A page without any sound files opens no window.
    if (choices.empty()) return;
    LoudnessMatchServices services;
    services.text = text;
    services.decimal_separator = decimal_separator();
    // When match_choice_ is set, it ticks the slots in place of the window.
    services.choose = match_choice_;
    services.show = [this](const QString& title, const QString& message) {
        dialogs_->show(&window_, title, message, MessageIcon::information);
    };
    services.status = [this](const QString& note) { window_.set_status(note); };
    // New volumes are applied through the panel's set_slot_volume.
    services.set_volume = [this](int slot, int volume) { panel().set_slot_volume(slot, volume); };
    match_loudness_of(&window_, choices, *loudness_, services);
}

void SoundPages::show_waveform() {
    const TextLookup text = text_lookup(window_.texts());
    std::vector<WaveformSlot> slots = page_slots_with_files(
        window_, panel().page(), text,
        [](int slot, const QString& name, const QString& path) { return WaveformSlot{slot, name, path}; });
    // The dialog opens even when no slot on the page has a file; it then gets an empty list.
    WaveformDialog dialog(&window_, std::move(slots), panel().last_slot(), text, decimal_separator());
    dialog.exec();
}

QString SoundPages::choose_file(int slot) {
    // A set chooser_ replaces the dialog, but its path still goes through take_file.
    if (chooser_) return take_file(chooser_(slot));
    SoundFileRequest request;
    // The caption is the open-sound text with the row's name in parentheses after it.
    request.caption = window_.text(text_open_sound) + QStringLiteral(" (") +
                      qs(sound_row_name(slot, text_lookup(window_.texts()))) + QStringLiteral(")");
    request.folder = qs(native_path(window_.settings.sound_path));
    const QString filter = window_.text(text_wav_filter);
    // An empty filter text falls back to "WAV (*.wav)"; any other text goes through
    // name_filter_from_list.
    request.name_filter = sound_file_filter(
        filter.isEmpty() ? QStringLiteral("WAV (*.wav)") : name_filter_from_list(filter),
        window_.text(text_audio_files), window_.text(text_all_files));
    request.preview_text = window_.text(text_preview);
    request.preview = window_.settings.sound_preview;
    const SoundFileChoice choice = choose_sound_file(
        &window_, request, [this](const QString& path) { player_->play_sound(path); }, [this] { player_->stop(); });
    // The preview setting is stored even when the dialog was cancelled. The folder is stored only
    // after a choice was made.
    window_.settings.sound_preview = choice.preview;
    if (!choice.path.isEmpty()) window_.settings.sound_path = ss(QFileInfo(choice.path).absolutePath());
    // A cancelled dialog passes an empty path, which take_file returns unchanged.
    return take_file(choice.path);
}

void SoundPages::check_sounds() {
    SoundCheckOptions options;
    options.card_size = window_.settings.sd_size;
    options.decimal_separator = decimal_separator();
    // The same folder as project_folder, here as a native path for the core check.
    options.project_folder = native_path(folder_part(window_.settings.project_file));
    WindowInteraction ui(window_, dialogs_);
    orbelle::check_sounds(window_.document().project(), options, ui, text_lookup(window_.texts()));
    show_memory_use(window_);
}

// The window becomes the QObject parent, so the caller does not own the returned pointer.
SoundPages* install_sound_pages(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs) {
    return new SoundPages(window, std::move(dialogs));
}

}  // namespace orbelle::gui
