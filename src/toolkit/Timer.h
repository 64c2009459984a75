// A repeating timer on the event loop.
#pragma once

#include "toolkit/Control.h"

#include <memory>

class QTimer;

class TTimer : public TObject
{
public:
    TTimer(const std::string& name, int intervalMs);
    ~TTimer() override;
    TNotifyEvent OnTimer;
    int Interval() const;
    bool Enabled() const;
    void SetEnabled(bool value);
    // Delivers one tick now, as the event loop would.
    void Tick();

private:
    std::unique_ptr<QTimer> timer;
};
