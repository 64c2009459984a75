// The application object, the event dispatcher and the live input state.
#include "platform/Application.h"

#include "platform/Form.h"
#include "platform/QtBridge.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMainWindow>

// Keeps the one application object that the rest of the program reaches through a global pointer,
// starts the event loop and shows errors from event handlers. Dialogs and input go through
// replaceable objects, and the free input functions read whichever is set, so they need a living
// TApplication.
TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv)
{
    // Qt allows one application object per process, so an existing one is used and not owned.
    if (!QApplication::instance())
        qt = std::make_unique<QApplication>(argc, argv);
    for (int i = 1; i < argc; ++i)
        params.emplace_back(argv[i]);
    Application = this;
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

std::string TApplication::ParamStr(int n) const
{
    // Parameters count from 1; the program name was skipped, so 0 gives an empty string, as does a
    // number past the end.
    if (n < 1 || static_cast<std::size_t>(n) > params.size())
        return "";
    return params[static_cast<std::size_t>(n) - 1];
}

int TApplication::Run(TForm& mainForm)
{
    mainForm.Show();
    return QApplication::exec();
}

void TApplication::Dispatch(const std::function<void()>& handler)
{
    // Stops a handler's exception from unwinding into Qt's event loop; types not derived from
    // std::exception still pass through.
    try {
        handler();
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

void TApplication::ShowException(const std::exception& e)
{
    dialogs->MessageBox(Title, std::string(e.what()) + ".", TMsgIcon::Stop);
}

void TApplication::SetDialogs(TDialogs* d)
{
    // Null goes back to the Qt dialogs, so the pointer is never null after this call.
    dialogs = d ? d : &qtDialogs;
}

void TApplication::SetInput(TInputState* i)
{
    input = i ? i : &qtInput;
}

bool TQtInputState::KeyDown(int virtualKey)
{
    if (virtualKey == VK_SHIFT)
        return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    return false;
}

TPoint TQtInputState::CursorPos()
{
    const QPoint p = QCursor::pos();
    return TPoint{p.x(), p.y()};
}

std::int16_t GetKeyState(int virtualKey)
{
    // As a signed 16-bit value 0xFF80 is -128, so a caller may test either the top bit or for a
    // negative result.
    return Application->Input().KeyDown(virtualKey) ? static_cast<std::int16_t>(0xFF80) : 0;
}

TPoint GetCursorPos()
{
    return Application->Input().CursorPos();
}
