// The latency probe's hold on an X server: windows found by title, input injected through XTest,
// repaints seen through XDamage, pixels read back from the screen.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A screen colour as 0xRRGGBB.
using Rgb = std::uint32_t;

// A top-level window of a program under test, with the client area of a fixed height at its
// bottom (a menu bar, if any, lies above it).
struct TargetWindow
{
    std::string Title;
    Window Id = 0;
    int ClientX = 0; // client area's top-left in the window
    int ClientY = 0;
    int RootX = 0; // client area's top-left on the screen
    int RootY = 0;
    Damage Watch = 0;
};

class XSession
{
public:
    // Opens the display and checks for XTest and XDamage; throws std::runtime_error when missing.
    explicit XSession(const char* displayName);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Waits until a viewable top-level window has this title, then watches its repaints.
    TargetWindow Find(const std::string& title, int clientHeight, double timeoutSeconds);

    // Pointer and buttons, as a person's mouse would report them; (x, y) in client coordinates.
    void MoveTo(const TargetWindow& target, int x, int y);
    void Button(int button, bool down);
    void Click(const TargetWindow& target, int x, int y, int button);
    // A key of the keyboard, by its X keysym, typed into `target`, which takes the focus first.
    void Key(const TargetWindow& target, unsigned long keysym, bool down);

    // Lays a red window of our own over the whole of `target`, or takes it away again; taking it
    // away makes the program repaint all of its window.
    void Cover(const TargetWindow& target);
    void Uncover();

    Rgb PixelAt(const TargetWindow& target, int x, int y);
    // The w x h area at client (x, y), row by row.
    std::vector<Rgb> Area(const TargetWindow& target, int x, int y, int w, int h);

    // Runs `inject`, then waits for the first repaint of `target` that covers client pixel
    // (x, y) after which that pixel reads `want`. Returns the microseconds from just before the
    // injection to the arrival of that repaint's notice, or a negative value after `timeoutMs`.
    double Measure(const TargetWindow& target, int x, int y, Rgb want,
                   const std::function<void()>& inject, double timeoutMs = 2000);

    // Reads the server's notices until none has come for `quietMs` (at most `capMs` in all).
    void Settle(double quietMs, double capMs = 1000);

private:
    // Waits up to `ms` for a notice; false when none came.
    bool WaitForEvent(double ms);

    Display* display = nullptr;
    int damageEvent = 0;
    Window cover = 0;
};

// The monotonic clock in microseconds.
double NowMicros();
