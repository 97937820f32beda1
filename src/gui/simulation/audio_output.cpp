#include "gui/simulation/audio_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>

#include "core/simulation/mixer.h"

namespace orbelle::gui {

namespace {

// About 50 ms of sound in the device's buffer, and at most 200 ms waiting here.
constexpr qsizetype sink_buffer_bytes = mixer_output_rate / 20 * 2;
constexpr std::size_t queue_limit = mixer_output_rate / 5;

// What the sink reads: the queue, topped up with silence when the ticks lag.
class QueueDevice : public QIODevice {
public:
    explicit QueueDevice(std::shared_ptr<SampleQueue> queue) : queue_(std::move(queue)) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return sink_buffer_bytes + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max_size) override {
        const std::size_t count = static_cast<std::size_t>(max_size / 2);
        queue_->pop(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(data), count));
        return static_cast<qint64>(count * 2);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<SampleQueue> queue_;
};

// Lives on the audio thread; creates, runs and ends the sink there.
class SinkWorker : public QObject {
public:
    SinkWorker(QAudioDevice device, std::shared_ptr<SampleQueue> queue)
        : device_(std::move(device)), queue_(std::move(queue)) {}
    ~SinkWorker() override { halt(); }

    // False when the device refuses the format or cannot be opened.
    bool begin() {
        QAudioFormat format;
        format.setSampleRate(mixer_output_rate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        source_ = new QueueDevice(queue_);
        source_->open(QIODevice::ReadOnly);
        sink_ = new QAudioSink(device_, format);
        sink_->setBufferSize(sink_buffer_bytes);
        sink_->start(source_);
        return sink_->error() == QAudio::NoError;
    }
    void halt() {
        if (sink_) sink_->stop();
        delete sink_;
        sink_ = nullptr;
        delete source_;
        source_ = nullptr;
    }

private:
    QAudioDevice device_;
    std::shared_ptr<SampleQueue> queue_;
    QAudioSink* sink_ = nullptr;
    QueueDevice* source_ = nullptr;
};

}  // namespace

void SampleQueue::push(std::span<const std::int16_t> samples) {
    std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), samples.begin(), samples.end());
    // A queue that grows (the device runs slower than the clock) drops its oldest part.
    if (samples_.size() > queue_limit) samples_.erase(samples_.begin(), samples_.begin() + (samples_.size() - queue_limit));
}

std::size_t SampleQueue::pop(std::span<std::int16_t> out) {
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(out.size(), samples_.size());
    std::copy_n(samples_.begin(), n, out.begin());
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(n));
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), std::int16_t{0});
    return n;
}

std::size_t SampleQueue::size() const {
    std::lock_guard lock(mutex_);
    return samples_.size();
}

void SampleQueue::clear() {
    std::lock_guard lock(mutex_);
    samples_.clear();
}

AudioOutput::AudioOutput(QObject* parent) : QObject(parent) {}

AudioOutput::~AudioOutput() { stop(); }

bool AudioOutput::start() {
    if (running_) return true;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        error_ = QStringLiteral("no audio output device");
        return false;
    }
    device_name_ = device.description();
    queue_ = std::make_shared<SampleQueue>();
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("simulation audio"));
    auto* worker = new SinkWorker(device, queue_);
    worker->moveToThread(thread_);
    worker_ = worker;
    thread_->start();
    bool started = false;
    QMetaObject::invokeMethod(worker, [worker, &started] { started = worker->begin(); }, Qt::BlockingQueuedConnection);
    running_ = true;
    if (!started) {
        stop();
        error_ = QStringLiteral("the audio device cannot be opened");
        return false;
    }
    return true;
}

void AudioOutput::stop() {
    if (!thread_) return;
    auto* worker = static_cast<SinkWorker*>(worker_);
    // The sink belongs to the audio thread: end it there, then the thread.
    QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    worker_ = nullptr;
    running_ = false;
    queue_.reset();
}

void AudioOutput::write(std::span<const std::int16_t> samples) {
    if (running_ && queue_) queue_->push(samples);
}

}  // namespace orbelle::gui
