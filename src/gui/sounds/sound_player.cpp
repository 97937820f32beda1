#include "gui/sounds/sound_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace orbelle::gui {

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() { stop(); }

bool SoundPlayer::has_audio_output() const { return !QMediaDevices::audioOutputs().isEmpty(); }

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
        player_ = new QMediaPlayer(this);
        output_ = new QAudioOutput(this);
        player_->setAudioOutput(output_);
        connect(player_, &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error, const QString& message) {
                    note(failed_text + player_->source().toLocalFile() + QStringLiteral(" (") + message +
                         QStringLiteral(")"));
                });
    }
    player_->setSource(QUrl::fromLocalFile(path));
    player_->play();
    return true;
}

void SoundPlayer::stop() {
    if (player_ != nullptr) player_->stop();
}

}  // namespace orbelle::gui
