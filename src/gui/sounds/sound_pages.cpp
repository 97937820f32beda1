#include "gui/sounds/sound_pages.h"

#include <QFileInfo>
#include <QLocale>

#include "core/sounds/wav_check.h"
#include "core/text/paths.h"
#include "gui/card/memory_display.h"
#include "gui/main_window.h"
#include "gui/project/window_interaction.h"
#include "gui/qt_text.h"
#include "gui/sound_panel.h"
#include "gui/sounds/sound_file_dialog.h"
#include "gui/sounds/sound_player.h"
#include "gui/sounds/sound_slot_table.h"

namespace orbelle::gui {

namespace {

constexpr int text_open_sound = 366;
constexpr int text_wav_filter = 281;
constexpr int text_preview = 543;
constexpr int text_no_audio = 1170;
constexpr int text_cannot_play = 1171;

}  // namespace

SoundPages::SoundPages(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs)
    : QObject(&window), window_(window), dialogs_(std::move(dialogs)) {
    setObjectName(QStringLiteral("sound_pages"));
    if (!dialogs_) dialogs_ = std::make_shared<StandardProjectDialogs>();
    player_ = new SoundPlayer(this);
    player_->on_note = [this](const QString& note) { window_.set_status(note); };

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
    panel().set_services(std::move(services));
    panel().bind(window.document(), text_lookup(window.texts()));
    window.register_lockable(&panel());

    // The backup option and other edits can change what the card must hold.
    connect(&window.document(), &ProjectDocument::changed, this, [this] {
        show_memory_use(window_);
        // Output names may have changed: the headings name them.
        if (window_.page_number <= 5) panel().refresh();
    });

    window.caption_bindings().add(text_open_sound, [this](const QString&) {
        player_->no_device_text = window_.text(text_no_audio);
        player_->failed_text = window_.text(text_cannot_play);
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

QString SoundPages::choose_file(int slot) {
    if (chooser_) return chooser_(slot);
    SoundFileRequest request;
    request.caption = window_.text(text_open_sound) + QStringLiteral(" (") +
                      qs(sound_row_name(slot, text_lookup(window_.texts()))) + QStringLiteral(")");
    request.folder = qs(native_path(window_.settings.sound_path));
    const QString filter = window_.text(text_wav_filter);
    request.name_filter = filter.isEmpty() ? QStringLiteral("WAV (*.wav)") : name_filter_from_list(filter);
    request.preview_text = window_.text(text_preview);
    request.preview = window_.settings.sound_preview;
    const SoundFileChoice choice = choose_sound_file(
        &window_, request, [this](const QString& path) { player_->play_sound(path); }, [this] { player_->stop(); });
    window_.settings.sound_preview = choice.preview;
    if (!choice.path.isEmpty()) window_.settings.sound_path = ss(QFileInfo(choice.path).absolutePath());
    return choice.path;
}

void SoundPages::check_sounds() {
    SoundCheckOptions options;
    options.card_size = window_.settings.sd_size;
    const QString point = QLocale().decimalPoint();
    options.decimal_separator =
        point.size() == 1 && point.at(0).unicode() < 128 ? static_cast<char>(point.at(0).unicode()) : '.';
    options.project_folder = native_path(folder_part(window_.settings.project_file));
    WindowInteraction ui(window_, dialogs_);
    orbelle::check_sounds(window_.document().project(), options, ui, text_lookup(window_.texts()));
    show_memory_use(window_);
}

SoundPages* install_sound_pages(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs) {
    return new SoundPages(window, std::move(dialogs));
}

}  // namespace orbelle::gui
