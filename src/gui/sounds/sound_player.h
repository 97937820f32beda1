#pragma once
// play_sound: plays a WAV file through Qt Multimedia (the module library, opened
// on first use), asynchronously; starting another sound stops the one playing.
// Without an audio output, or without the module, the program stays silent and
// says so once.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace orbelle::gui {

namespace media {
class FilePlayer;
}

class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    // Plays `path`; false (with a note) when there is no audio output or no such file.
    bool play_sound(const QString& path);
    void stop();
    bool has_audio_output() const;

    // Tells the user why nothing plays; the missing device is told only once.
    std::function<void(const QString&)> on_note;
    // Texts of those notes (the window sets them from the text table).
    QString no_device_text = QStringLiteral("No audio device found: sounds cannot be played on this PC.");
    QString failed_text = QStringLiteral("The sound cannot be played: ");

private:
    void note(const QString& text);

    std::unique_ptr<media::FilePlayer> player_;
    bool told_no_device_ = false;
};

}  // namespace orbelle::gui
