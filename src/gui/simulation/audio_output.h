#pragma once
// Sound output of the simulation: a sink of the media module on its own thread
// pulls 16-bit mono samples at 44100 Hz from a small queue that the window's
// ticks fill. Without an audio device (or the module) nothing is started and
// the queue is simply dropped, so the simulation runs on silently.
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>

class QThread;

namespace orbelle::gui {

// Samples handed from the window's thread to the audio thread.
class SampleQueue {
public:
    void push(std::span<const std::int16_t> samples);
    // Up to max samples; the rest of out is filled with silence. Returns the count taken.
    std::size_t pop(std::span<std::int16_t> out);
    std::size_t size() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<std::int16_t> samples_;
};

class AudioOutput : public QObject {
    Q_OBJECT
public:
    explicit AudioOutput(QObject* parent = nullptr);
    ~AudioOutput() override;

    // Opens the default output device. False, with the reason in error(), when
    // there is none or it cannot be opened.
    bool start();
    void stop();
    bool running() const { return running_; }
    const QString& error() const { return error_; }
    QString device_name() const { return device_name_; }

    // Queues samples for the device; ignored while not running. The queue is kept
    // short so the sound follows the controls closely.
    void write(std::span<const std::int16_t> samples);
    std::size_t queued() const { return queue_ ? queue_->size() : 0; }

private:
    std::shared_ptr<SampleQueue> queue_;
    QThread* thread_ = nullptr;
    QObject* worker_ = nullptr;
    bool running_ = false;
    QString error_;
    QString device_name_;
};

}  // namespace orbelle::gui
