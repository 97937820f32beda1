#include "gui/simulation/audio_output.h"

#include <QThread>
#include <algorithm>

#include "core/simulation/mixer.h"
#include "gui/media/media_loader.h"

namespace orbelle::gui {

namespace {

// About 50 ms of sound in the device's buffer, and at most 200 ms waiting here.
constexpr int sink_buffer_bytes = mixer_output_rate / 20 * 2;
constexpr std::size_t queue_limit = mixer_output_rate / 5;

// Lives on the audio thread; opens, runs and ends the sink there.
class SinkWorker : public QObject {
public:
    SinkWorker(media::Backend& backend, QByteArray device, std::shared_ptr<SampleQueue> queue)
        : backend_(backend), device_(std::move(device)), queue_(std::move(queue)) {}

    // False when the device refuses the format or cannot be opened.
    bool begin() {
        // The sink reads the queue, topped up with silence when the ticks lag.
        sink_ = backend_.open_sink(device_, mixer_output_rate, sink_buffer_bytes,
                                   [queue = queue_](std::int16_t* out, std::size_t count) {
                                       queue->pop(std::span<std::int16_t>(out, count));
                                   });
        return sink_ != nullptr;
    }

private:
    media::Backend& backend_;
    QByteArray device_;
    std::shared_ptr<SampleQueue> queue_;
    std::unique_ptr<media::SampleSink> sink_;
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
    // Without the media module there is no device either.
    media::Backend* backend = media_backend();
    const std::optional<media::OutputDevice> device = backend ? backend->default_output() : std::nullopt;
    if (!device) {
        error_ = QStringLiteral("no audio output device");
        return false;
    }
    device_name_ = device->description;
    queue_ = std::make_shared<SampleQueue>();
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("simulation audio"));
    auto* worker = new SinkWorker(*backend, device->id, queue_);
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
