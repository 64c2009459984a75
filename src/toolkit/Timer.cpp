// TTimer over QTimer.
#include "toolkit/Timer.h"

#include "toolkit/Application.h"

#include <QTimer>

// Runs a repeating Qt timer from construction on, passing each timeout through Tick to OnTimer
// with this object as the sender.
TTimer::TTimer(const std::string& name, int intervalMs) : timer(std::make_unique<QTimer>())
{
    Name = name;
    timer->setInterval(intervalMs);
    QObject::connect(timer.get(), &QTimer::timeout, [this] { Tick(); });
    timer->start();
}

TTimer::~TTimer() = default;

int TTimer::Interval() const
{
    return timer->interval();
}
bool TTimer::Enabled() const
{
    return timer->isActive();
}

// Enabling a timer that is already running restarts its current interval from zero.
void TTimer::SetEnabled(bool value)
{
    if (value)
        timer->start();
    else
        timer->stop();
}

void TTimer::Tick()
{
    Fire(OnTimer, this);
}
