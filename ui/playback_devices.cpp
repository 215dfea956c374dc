#include "playback_devices.h"

#include <utility>

#include <QTimer>

namespace tembrix {
namespace {

// Often enough for the position line to move smoothly.
constexpr int LookIntervalMs = 40;

class QtPositionTimer final : public PositionTimer {
public:
    QtPositionTimer() {
        timer_.setInterval(LookIntervalMs);
        // From a copy, so that `look` may stop or start the timer again.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (const std::function<void()> look = look_) look();
        });
    }
    void Start(std::function<void()> look) override {
        look_ = std::move(look);
        timer_.start();
    }
    void Stop() override { timer_.stop(); }

private:
    QTimer timer_;
    std::function<void()> look_;
};

PlaybackDevices& Chosen() {
    static PlaybackDevices devices;
    return devices;
}

} // namespace

PlaybackDevices CurrentPlaybackDevices() {
    PlaybackDevices devices = Chosen();
    if (!devices.openOutput) devices.openOutput = AudioDevice({});
    if (!devices.makeTimer) devices.makeTimer = [] { return std::make_unique<QtPositionTimer>(); };
    return devices;
}

PlaybackDevices SetPlaybackDevices(PlaybackDevices devices) {
    return std::exchange(Chosen(), std::move(devices));
}

} // namespace tembrix
