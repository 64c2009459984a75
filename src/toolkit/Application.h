// The application object: title, command line, event loop, the I/O error report and the seams.
#pragma once

#include "toolkit/Dialogs.h"
#include "toolkit/Input.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class TForm;

class TApplication
{
public:
    // Every argument after the program's name is a parameter: Qt is given the name alone, so
    // none is ever taken for one of its options (its settings stay in its environment variables).
    TApplication(int argc, char** argv);
    ~TApplication();

    // Whether a window can be shown: a display is set, or a Qt platform is chosen by name.
    static bool CanShowWindows();

    std::string Title;

    // The n-th command-line parameter (1 is the first after the program), "" past the end.
    std::string ParamStr(int n) const;
    void SetParams(std::vector<std::string> params) { this->params = std::move(params); }

    // Runs the event loop until the main form closes; returns the exit code.
    int Run(TForm& mainForm);

    // Every event handler runs through here: an I/O error becomes the standard error report
    // and the program goes on.
    void Dispatch(const std::function<void()>& handler);
    void ShowException(const std::exception& e);

    // The main window, whose own pointer events tell where the pointer is where Qt cannot.
    void FollowPointerOver(QWindow& window);

    TDialogs& Dialogs() { return *dialogs; }
    TInputState& Input() { return *input; }
    // Replace a seam; nullptr restores the real one.
    void SetDialogs(TDialogs* d);
    void SetInput(TInputState* i);

private:
    int qtArgc = 1; // Qt keeps references to its arguments for its lifetime
    char* qtArgv[2];
    std::unique_ptr<QApplication> qt;
    std::vector<std::string> params;
    TQtDialogs qtDialogs;
    TQtInputState qtInput;
    TDialogs* dialogs = &qtDialogs;
    TInputState* input = &qtInput;
};

// The one application object, like the old class library's global.
extern TApplication* Application;

// Calls an event through the dispatcher when it is bound. The call goes in by reference, so the
// std::function holds one pointer and never allocates, however many arguments the event has.
template <class Event, class... Args> void Fire(const Event& event, Args&&... args)
{
    if (!event)
        return;
    auto call = [&] { event(std::forward<Args>(args)...); };
    Application->Dispatch(std::ref(call));
}
