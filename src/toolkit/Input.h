// Live keyboard and pointer state, behind a seam that tests can set.
#pragma once

#include "toolkit/Types.h"
#include "toolkit/WindowPointer.h"

#include <cstdint>
#include <memory>

class QWindow;

constexpr int VK_SHIFT = 0x10;

class TInputState
{
public:
    virtual ~TInputState() = default;
    virtual bool KeyDown(int virtualKey) = 0;
    // Pointer position in screen coordinates.
    virtual TPoint CursorPos() = 0;
};

// Reads the real keyboard and pointer through Qt.
class TQtInputState : public TInputState
{
public:
    bool KeyDown(int virtualKey) override;
    TPoint CursorPos() override;

    // Where Qt's own pointer position cannot be trusted, takes it from this window's events.
    // That is Wayland, where it follows the pointer only over the program's own surfaces and
    // keeps its last point after the pointer leaves them; elsewhere nothing changes.
    void FollowPointerOver(QWindow& window);

private:
    std::unique_ptr<TWindowPointer> windowPointer;
};

// 16 bits with the top bits set while the key is down, as the old system reported it.
std::int16_t GetKeyState(int virtualKey);
TPoint GetCursorPos();
