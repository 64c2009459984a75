// Live keyboard and pointer state, behind a seam that tests can set.
#pragma once

#include "platform/Types.h"

#include <cstdint>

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
};

// 16 bits with the top bits set while the key is down, as the old system reported it.
std::int16_t GetKeyState(int virtualKey);
TPoint GetCursorPos();
