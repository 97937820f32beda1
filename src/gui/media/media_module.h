#pragma once
// What the program asks of Qt Multimedia, behind a plain interface. The module
// library orbelle-media implements it and alone links Qt Multimedia (with the
// sound server and network libraries it pulls in); the program opens it the
// first time it plays or looks for an audio device (media_loader.h).
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orbelle::gui::media {

// Raised whenever a class below changes, so an older module lying about is refused.
constexpr int interface_version = 1;

// Plays sound files asynchronously; playing another stops the one playing.
class FilePlayer {
public:
    virtual ~FilePlayer() = default;
    virtual void play(const QString& path) = 0;
    virtual void stop() = 0;
    // Told (on the player's thread) when a file cannot be played: its path and Qt's reason.
    std::function<void(const QString& path, const QString& message)> on_error;
};

// Fills `count` samples at `out`, silence where there is nothing to give.
using SampleSource = std::function<void(std::int16_t* out, std::size_t count)>;

// A running stream to an output device; stops when destroyed, on the thread that opened it.
class SampleSink {
public:
    virtual ~SampleSink() = default;
};

struct OutputDevice {
    QByteArray id;
    QString description;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool has_audio_output() = 0;
    virtual std::optional<OutputDevice> default_output() = 0;
    virtual std::unique_ptr<FilePlayer> make_player() = 0;
    // 16-bit mono at `rate` to the device `device_id`, pulled from `source` in
    // about `buffer_bytes` at a time. nullptr when the device refuses the format
    // or cannot be opened. Called on the thread the stream is to live on.
    virtual std::unique_ptr<SampleSink> open_sink(const QByteArray& device_id, int rate, int buffer_bytes,
                                                  SampleSource source) = 0;
};

}  // namespace orbelle::gui::media

// The module's one entry point: its backend for this interface version, or
// nullptr when the module was built for another one. Lives as long as the process.
#define ORBELLE_MEDIA_ENTRY "orbelle_media_backend"
extern "C" {
using OrbelleMediaEntry = orbelle::gui::media::Backend* (*)(int version);
}
