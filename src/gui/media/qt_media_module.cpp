// The module library orbelle-media: Qt Multimedia behind media_module.h.
// Built on its own (no core, no window code), so it needs nothing of the program.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QtGlobal>

#include "gui/media/media_module.h"

namespace orbelle::gui::media {

namespace {

class QtFilePlayer : public FilePlayer {
public:
    QtFilePlayer() {
        player_.setAudioOutput(&output_);
        // player_ is the context object, so the connection ends with the player. The path reported
        // is the current source, which each play replaces.
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                         [this](QMediaPlayer::Error, const QString& message) {
                             if (on_error) on_error(player_.source().toLocalFile(), message);
                         });
    }
    // Setting a new source ends the file that was playing, which gives the interface's rule that
    // playing another stops the one playing.
    void play(const QString& path) override {
        player_.setSource(QUrl::fromLocalFile(path));
        player_.play();
    }
    void stop() override { player_.stop(); }

private:
    QAudioOutput output_;
    QMediaPlayer player_;  // after its output: destroyed first
};

// What the sink reads: the program's samples, never running dry.
class SourceDevice : public QIODevice {
public:
    SourceDevice(SampleSource source, qint64 buffer_bytes) : source_(std::move(source)), buffer_bytes_(buffer_bytes) {}
    bool isSequential() const override { return true; }
    // Always reports at least buffer_bytes as ready and never reaches an end, so the sink keeps
    // pulling and the source's silence fills any gaps.
    qint64 bytesAvailable() const override { return buffer_bytes_ + QIODevice::bytesAvailable(); }

protected:
    // Only whole 16-bit samples are filled: for max_size 7 the source is asked for 3 samples, and
    // 6 bytes are returned.
    qint64 readData(char* data, qint64 max_size) override {
        const std::size_t count = static_cast<std::size_t>(max_size / 2);
        source_(reinterpret_cast<std::int16_t*>(data), count);
        return static_cast<qint64>(count * 2);
    }
    // Read-only: every write is refused with -1.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    SampleSource source_;
    qint64 buffer_bytes_;
};

class QtSampleSink : public SampleSink {
public:
    QtSampleSink(const QAudioDevice& device, int rate, int buffer_bytes, SampleSource source)
        : source_(std::move(source), buffer_bytes) {
        QAudioFormat format;
        format.setSampleRate(rate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        // Opened before start so that the sink can read from it at once.
        source_.open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device, format);
        // Set before start, where QAudioSink takes the buffer size into account.
        sink_->setBufferSize(buffer_bytes);
        sink_->start(&source_);
    }
    ~QtSampleSink() override { sink_->stop(); }
    // A refused format or a device that cannot be opened shows as an error right after start;
    // open_sink then returns nullptr.
    bool ok() const { return sink_->error() == QAudio::NoError; }

private:
    SourceDevice source_;
    std::unique_ptr<QAudioSink> sink_;  // after its source: destroyed first
};

class QtBackend : public Backend {
public:
    bool has_audio_output() override { return !QMediaDevices::audioOutputs().isEmpty(); }
    std::optional<OutputDevice> default_output() override {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return std::nullopt;
        return OutputDevice{device.id(), device.description()};
    }
    std::unique_ptr<FilePlayer> make_player() override { return std::make_unique<QtFilePlayer>(); }
    std::unique_ptr<SampleSink> open_sink(const QByteArray& device_id, int rate, int buffer_bytes,
                                          SampleSource source) override {
        // Falls back to the default output when no device has device_id, such as a stale id.
        // nullptr comes only when there is neither a match nor a default.
        QAudioDevice device = QMediaDevices::defaultAudioOutput();
        for (const QAudioDevice& d : QMediaDevices::audioOutputs())
            if (d.id() == device_id) device = d;
        if (device.isNull()) return nullptr;
        // The QAudioSink is created here, so it belongs to the calling thread.
        auto sink = std::make_unique<QtSampleSink>(device, rate, buffer_bytes, std::move(source));
        if (!sink->ok()) return nullptr;
        return sink;
    }
};

}  // namespace

}  // namespace orbelle::gui::media

extern "C" Q_DECL_EXPORT orbelle::gui::media::Backend* orbelle_media_backend(int version) {
    // The version is checked before the static is reached, so a caller with another version never
    // constructs the backend.
    if (version != orbelle::gui::media::interface_version) return nullptr;
    static orbelle::gui::media::QtBackend backend;
    return &backend;
}
