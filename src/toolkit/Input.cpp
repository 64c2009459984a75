// The live keyboard and pointer state: Qt's, or a window's own pointer events on Wayland.
#include "toolkit/Input.h"

#include "toolkit/Application.h"

#include <QCursor>
#include <QGuiApplication>

bool TQtInputState::KeyDown(int virtualKey)
{
    if (virtualKey == VK_SHIFT)
        return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    // Every key but Shift reads as up.
    return false;
}

TPoint TQtInputState::CursorPos()
{
    // Null unless FollowPointerOver ran on Wayland; Qt's global cursor position serves then.
    if (windowPointer)
        return windowPointer->Position();
    const QPoint p = QCursor::pos();
    return TPoint{p.x(), p.y()};
}

void TQtInputState::FollowPointerOver(QWindow& window)
{
    // A prefix test, so "wayland-egl" matches too; a later call replaces the window followed
    // before.
    if (QGuiApplication::platformName().startsWith("wayland"))
        windowPointer = std::make_unique<TWindowPointer>(window);
}

std::int16_t GetKeyState(int virtualKey)
{
    // 0xFF80 becomes -128, so a held key tests negative.
    return Application->Input().KeyDown(virtualKey) ? static_cast<std::int16_t>(0xFF80) : 0;
}

TPoint GetCursorPos()
{
    return Application->Input().CursorPos();
}
