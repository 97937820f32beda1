#include "gui/sounds/sound_player.h"

#include <QFileInfo>

#include "gui/media/media_loader.h"

namespace orbelle::gui {

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() { stop(); }

bool SoundPlayer::has_audio_output() const {
    media::Backend* backend = media_backend();
    return backend != nullptr && backend->has_audio_output();
}

void SoundPlayer::note(const QString& text) {
    if (on_note) on_note(text);
}

bool SoundPlayer::play_sound(const QString& path) {
    stop();
    if (!has_audio_output()) {
        if (!told_no_device_) note(no_device_text);
        told_no_device_ = true;
        return false;
    }
    // No system sound stands in for a missing file.
    if (!QFileInfo(path).isFile()) {
        note(failed_text + path);
        return false;
    }
    if (player_ == nullptr) {
        // Made on first use: a program that never plays needs no media back end.
        player_ = media_backend()->make_player();
        player_->on_error = [this](const QString& file, const QString& message) {
            note(failed_text + file + QStringLiteral(" (") + message + QStringLiteral(")"));
        };
    }
    player_->play(path);
    return true;
}

void SoundPlayer::stop() {
    if (player_) player_->stop();
}

}  // namespace orbelle::gui
