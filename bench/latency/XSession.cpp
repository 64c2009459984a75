// XSession: XTest input, XDamage notices and pixel reads on one display connection.
#include "XSession.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <poll.h>
#include <stdexcept>
#include <time.h>

namespace {

// The match is exact, and a window without a name never matches. Xlib allocates the name, so it is
// given back with XFree.
bool HasTitle(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return false;
    const bool same = title == name;
    XFree(name);
    return same;
}

bool Viewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The top-level window (a child of the root) with this title, or 0.
Window TopLevelTitled(Display* display, const std::string& title)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    // XQueryTree lists children from the bottom of the stack up, so of several matches the lowest
    // window wins.
    for (unsigned i = 0; i < count && !found; ++i)
        if (HasTitle(display, children[i], title) && Viewable(display, children[i]))
            found = children[i];
    if (children)
        XFree(children);
    return found;
}

Rgb ToRgb(XImage* image, int x, int y)
{
    // Drops whatever lies above the low 24 bits, so colours compare equal to plain 0xRRGGBB
    // values.
    return static_cast<Rgb>(XGetPixel(image, x, y) & 0xFFFFFF);
}

} // namespace

double NowMicros()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

XSession::XSession(const char* displayName) : display(XOpenDisplay(displayName))
{
    if (!display)
        throw std::runtime_error("cannot open the display");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTest");
    // The extension's event numbers start at a base the server assigns; Measure adds XDamageNotify
    // to it to recognise notices.
    if (!XDamageQueryExtension(display, &damageEvent, &error))
        throw std::runtime_error("the X server has no XDamage");
    // Our own moves must not wait for a server grab another client holds.
    XTestGrabControl(display, True);
}

XSession::~XSession()
{
    if (cover)
        XDestroyWindow(display, cover);
    XCloseDisplay(display);
}

TargetWindow XSession::Find(const std::string& title, int clientHeight, double timeoutSeconds)
{
    const double deadline = NowMicros() + timeoutSeconds * 1e6;
    TargetWindow target;
    target.Title = title;
    // The window list is read before the deadline is tested, so even a zero timeout gets one look.
    while (!(target.Id = TopLevelTitled(display, title))) {
        if (NowMicros() > deadline)
            throw std::runtime_error("no window titled '" + title + "' appeared");
        WaitForEvent(20);
    }
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, target.Id, &root, &x, &y, &width, &height, &border, &depth);
    // Whatever height exceeds the client area lies above it: a window 288 high with a client
    // height of 268 gives ClientY 20.
    target.ClientY = static_cast<int>(height) - clientHeight;
    // The screen position is taken once, here. MoveTo and Cover rely on it, so the window must
    // stay where it is afterwards.
    XTranslateCoordinates(display, target.Id, root, target.ClientX, target.ClientY, &target.RootX,
                          &target.RootY, &child);
    // Raw rectangles report each damage as it happens, without the earlier damage having to be
    // subtracted first.
    target.Watch = XDamageCreate(display, target.Id, XDamageReportRawRectangles);
    // The round trip ensures the server has set up the watch before the caller injects anything.
    XSync(display, False);
    return target;
}

void XSession::MoveTo(const TargetWindow& target, int x, int y)
{
    XTestFakeMotionEvent(display, DefaultScreen(display), target.RootX + x, target.RootY + y,
                         CurrentTime);
    XFlush(display);
}

void XSession::Button(int button, bool down)
{
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    XFlush(display);
}

// Waits for quiet after each step, so the program has a chance to handle the move before the
// press, and the press before the release. These waits discard the notices that arrive meanwhile.
void XSession::Click(const TargetWindow& target, int x, int y, int button)
{
    MoveTo(target, x, y);
    Settle(2);
    Button(button, true);
    Settle(2);
    Button(button, false);
    Settle(5);
}

void XSession::Cover(const TargetWindow& target)
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, target.Id, &root, &x, &y, &width, &height, &border, &depth);
    if (!cover) {
        XSetWindowAttributes attributes{};
        // Keeps the window manager from placing or framing the cover, which must lie exactly over
        // the target.
        attributes.override_redirect = True;
        attributes.background_pixel = 0xFF0000;
        cover = XCreateWindow(display, root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                              CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    }
    // Subtracting the client offset from the client's screen position gives the top-left of the
    // whole window, menu bar included.
    XMoveResizeWindow(display, cover, target.RootX - target.ClientX, target.RootY - target.ClientY,
                      width, height);
    XMapRaised(display, cover);
    Settle(5);
}

void XSession::Uncover()
{
    // Flushes without settling, so the repaint notices this causes remain for Measure to read.
    XUnmapWindow(display, cover);
    XFlush(display);
}

void XSession::Key(const TargetWindow& target, unsigned long keysym, bool down)
{
    XSetInputFocus(display, target.Id, RevertToParent, CurrentTime);
    // XTest presses a physical key, so the keysym is turned into a keycode; no modifier is pressed
    // for a keysym that needs one.
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), down ? True : False, CurrentTime);
    XFlush(display);
}

Rgb XSession::PixelAt(const TargetWindow& target, int x, int y)
{
    return Area(target, x, y, 1, 1).front();
}

// The rectangle must lie inside the window, which must be viewable. The pixel at column c of row r
// ends up at index r * w + c.
std::vector<Rgb> XSession::Area(const TargetWindow& target, int x, int y, int w, int h)
{
    XImage* image =
        XGetImage(display, target.Id, target.ClientX + x, target.ClientY + y,
                  static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("cannot read the pixels of '" + target.Title + "'");
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<std::size_t>(w * h));
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            pixels.push_back(ToRgb(image, column, row));
    XDestroyImage(image);
    return pixels;
}

// The pixel should not already read `want` before the call, or the first repaint covering it would
// count even if it changed nothing.
double XSession::Measure(const TargetWindow& target, int x, int y, Rgb want,
                         const std::function<void()>& inject, double timeoutMs)
{
    // Damage rectangles are relative to the window, so the client point is shifted once for
    // comparing with them.
    const int wx = target.ClientX + x, wy = target.ClientY + y;
    const double start = NowMicros();
    inject();
    const double deadline = start + timeoutMs * 1e3;
    while (NowMicros() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Taken before the pixel is read, so the round trip of that read is not part of the
            // result.
            const double arrived = NowMicros();
            if (event.type != damageEvent + XDamageNotify)
                continue;
            const auto& notice = reinterpret_cast<const XDamageNotifyEvent&>(event);
            const XRectangle& r = notice.area;
            // The right and bottom edges are exclusive: x 0 with width 16 covers 0 to 15.
            if (notice.drawable != target.Id || wx < r.x || wy < r.y || wx >= r.x + r.width ||
                wy >= r.y + r.height)
                continue;
            // A covering repaint may still show the old or an intermediate colour; the wait then
            // goes on with the next notice.
            if (PixelAt(target, x, y) == want)
                return arrived - start;
        }
        WaitForEvent((deadline - NowMicros()) / 1e3);
    }
    return -1;
}

void XSession::Settle(double quietMs, double capMs)
{
    const double cap = NowMicros() + capMs * 1e3;
    // Sends what is buffered and waits until the server has processed it, so the quiet period
    // starts after our own requests.
    XSync(display, False);
    // Each arrival restarts the quiet period. A program that repaints steadily is left at the cap
    // instead.
    while (NowMicros() < cap) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        if (!WaitForEvent(quietMs))
            return;
    }
}

bool XSession::WaitForEvent(double ms)
{
    // Xlib may already have read events into its own queue, where poll cannot see them, so that
    // queue is checked first. XPending also flushes pending requests.
    if (XPending(display))
        return true;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    // Rounds up to whole milliseconds: 0.2 becomes 1 and 5 stays 5. Truncating would turn the last
    // fraction before a deadline into a busy loop of zero waits.
    const int timeout = ms <= 0 ? 0 : static_cast<int>(ms + 0.999);
    return poll(&fd, 1, timeout) > 0;
}
