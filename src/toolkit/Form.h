// A top-level window with a fixed client area, a main menu and key preview.
#pragma once

#include "core/Image.h"
#include "toolkit/Controls.h"
#include "toolkit/Menus.h"
#include "toolkit/RepaintPasses.h"
#include "toolkit/Timer.h"

#include <functional>
#include <memory>
#include <vector>

class QMainWindow;
class QWidget;

using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
// Told of every area marked for repainting: the target's name ("" for the window itself) and
// the rectangle in client coordinates.
using TInvalidationObserver = std::function<void(const std::string& target, const TRect& rect)>;

class TForm : public TObject
{
public:
    TForm(const std::string& name, const std::string& caption, int clientWidth, int clientHeight);
    ~TForm() override;

    // Sees every character typed into the active window before the focused control, except while
    // a menu or a box is open and with Ctrl, Alt or Super held; the key is not consumed.
    TKeyPressEvent OnKeyPress;
    TInvalidationObserver InvalidationObserver;

    std::string Caption() const;
    // The window's place on the screen; Show moves it as little as it takes to fit the screen.
    void SetPosition(int left, int top);
    // The font of the client area, which controls without a font of their own show; the text
    // keeps the system's window-text colour.
    void SetFont(const std::string& family, int pixelSize);
    // The window's icon, from pictures of one design at several sizes.
    void SetIcon(const std::vector<TRgbImage>& sizes);
    void Show();
    void Close();
    bool Visible() const;

    // Marks a rectangle of the client area for repainting without erasing it first.
    void InvalidateRect(const TRect& clientRect);

    // Creates a component owned by the form.
    template <class T, class... Args> T* Make(Args&&... args)
    {
        auto owned = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T* raw = owned.get();
        components.push_back(std::move(owned));
        return raw;
    }
    TTimer* MakeTimer(const std::string& name, int intervalMs);
    TMainMenu* MakeMainMenu(const std::string& name);

    // The speed buttons of one group, in creation order.
    std::vector<TSpeedButton*> GroupButtons(int groupIndex) const;
    void RegisterButton(TSpeedButton* button) { buttons.push_back(button); }
    void RegisterControl(TControl* control) { controls.push_back(control); }

    // Which repaints wait for the next pass (see RepaintPasses.h).
    TRepaintPasses& RepaintPasses() { return *passes; }

    QMainWindow* Window() const { return window; }
    QWidget* Client() const { return client; }

private:
    void MarkArea(const TRect& clientRect);
    struct KeyFilter;
    QMainWindow* window;
    QWidget* client;
    std::unique_ptr<KeyFilter> keyFilter;
    std::vector<std::unique_ptr<TObject>> components;
    std::vector<TSpeedButton*> buttons;
    std::vector<TControl*> controls; // in creation order
    std::unique_ptr<TRepaintPasses> passes;
};
