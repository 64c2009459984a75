// The pointer's position as a window's own events tell it, where Qt's own cannot be trusted.
#pragma once

#include "toolkit/Types.h"

#include <memory>

class QWindow;

// The pointer as one window sees it through its own events: outside, far from every window, from
// the window's leave until its next enter; then the entry point and each point a pointer event
// brings. An enter also counts as a move to the entry point, as an X server reports one, so that
// the control under the pointer learns where it is before the pointer moves again.
class TWindowPointer
{
public:
    explicit TWindowPointer(QWindow& window);
    ~TWindowPointer();
    TWindowPointer(const TWindowPointer&) = delete;
    TWindowPointer& operator=(const TWindowPointer&) = delete;

    // In screen coordinates; outside while the window is gone too.
    TPoint Position() const;

    struct State; // shared with the watcher the window owns

private:
    std::shared_ptr<State> state;
};
