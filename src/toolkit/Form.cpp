// TForm over QMainWindow: fixed client area, key preview, invalidation.
#include "toolkit/Form.h"

#include "toolkit/Application.h"
#include "toolkit/QtBridge.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <algorithm>

// Passes each typed character to OnKeyPress before the focused control sees it.
struct TForm::KeyFilter : QObject
{
    explicit KeyFilter(TForm& form) : form(form) {}

    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && IsFirstDelivery(target) && FormHasTheKeyboard()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            if (text.size() == 1 && text[0].unicode() < 256 && TypesACharacter(*key)) {
                char typed = static_cast<char>(text[0].unicode());
                Fire(form.OnKeyPress, &form, typed);
            }
        }
        return false;
    }

    // An open menu or box owns the keyboard, even for keys it passes back to the window.
    bool FormHasTheKeyboard() const
    {
        return form.window->isActiveWindow() && !QApplication::activePopupWidget() &&
               !QApplication::activeModalWidget();
    }

    // Ctrl, Alt and Super make a key a command, whatever text Qt gives it; Shift, AltGr and the
    // keypad only choose the character.
    static bool TypesACharacter(const QKeyEvent& key)
    {
        return !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }

    // A key event travels from the focused widget up to the window; see it only once, and only
    // for this form.
    bool IsFirstDelivery(QObject* target) const
    {
        auto* widget = qobject_cast<QWidget*>(target);
        if (!widget || widget->window() != form.window)
            return false;
        QWidget* focus = QApplication::focusWidget();
        return focus ? widget == focus : widget == form.window;
    }

    TForm& form;
};

TForm::TForm(const std::string& name, const std::string& caption, int clientWidth, int clientHeight)
    : window(new QMainWindow), client(new QWidget(window))
{
    Name = name;
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    window->setWindowTitle(ToQt(caption));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    client->setFixedSize(clientWidth, clientHeight);
    window->setCentralWidget(client);
    keyFilter = std::make_unique<KeyFilter>(*this);
    qApp->installEventFilter(keyFilter.get());
    passes = std::make_unique<TRepaintPasses>(*window, TRect{0, 0, clientWidth, clientHeight},
                                              [this](const TRect& r) { MarkArea(r); });
}

TForm::~TForm()
{
    qApp->removeEventFilter(keyFilter.get());
    passes.reset();
    components.clear();
    delete window;
}

std::string TForm::Caption() const
{
    return FromQt(window->windowTitle());
}

void TForm::SetPosition(int left, int top)
{
    window->move(left, top);
}

void TForm::SetFont(const std::string& family, int pixelSize)
{
    client->setFont(FontFor(TFontSpec{family, pixelSize}));
}

void TForm::SetIcon(const std::vector<TRgbImage>& sizes)
{
    QIcon icon;
    for (const TRgbImage& image : sizes)
        icon.addPixmap(QPixmap::fromImage(ImageToQt(image)));
    window->setWindowIcon(icon);
}

namespace {

// Moves a window as little as it takes to lie wholly on the available area of its screen; one
// larger than that area keeps its top left corner, with the title and the menu, on the screen.
void KeepOnScreen(QWidget& window)
{
    const QScreen* screen = QGuiApplication::screenAt(window.pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window.frameGeometry().size();
    window.move(std::max(area.left(), std::min(window.x(), area.right() + 1 - size.width())),
                std::max(area.top(), std::min(window.y(), area.bottom() + 1 - size.height())));
}

} // namespace

void TForm::Show()
{
    window->adjustSize();
    window->setFixedSize(window->sizeHint());
    KeepOnScreen(*window);
    window->show();
    // Only a shown window may know its frame.
    KeepOnScreen(*window);
    if (QWindow* shown = window->windowHandle())
        Application->FollowPointerOver(*shown);
}

void TForm::Close()
{
    window->close();
}

bool TForm::Visible() const
{
    return window->isVisible();
}

void TForm::InvalidateRect(const TRect& clientRect)
{
    if (InvalidationObserver)
        InvalidationObserver("", clientRect);
    passes->MarkNowOrNextPass(clientRect);
}

void TForm::MarkArea(const TRect& clientRect)
{
    // Qt leaves opaque children out of a parent's dirty area, so each opaque windowless control
    // under the rectangle is marked in its own coordinates, as the old system repainted them.
    // The other windowless ones are repainted with the window's own area, which is marked unless
    // an opaque one covers the whole rectangle.
    const QRect area = ToQRect(clientRect);
    bool covered = false;
    for (TControl* control : controls) {
        // The cheap tests go first: this runs on every pointer move.
        QWidget* w = control->Widget();
        const QRect part = area.intersected(w->geometry());
        if (part.isEmpty() || control->Windowed() || !w->testAttribute(Qt::WA_OpaquePaintEvent) ||
            !w->isVisibleTo(client))
            continue;
        w->update(part.translated(-w->pos()));
        covered = covered || part == area;
    }
    if (!covered)
        client->update(area);
}

TTimer* TForm::MakeTimer(const std::string& name, int intervalMs)
{
    auto owned = std::make_unique<TTimer>(name, intervalMs);
    TTimer* raw = owned.get();
    components.push_back(std::move(owned));
    return raw;
}

TMainMenu* TForm::MakeMainMenu(const std::string& name)
{
    auto owned = std::make_unique<TMainMenu>(name, window->menuBar());
    TMainMenu* raw = owned.get();
    components.push_back(std::move(owned));
    return raw;
}

std::vector<TSpeedButton*> TForm::GroupButtons(int groupIndex) const
{
    std::vector<TSpeedButton*> group;
    for (TSpeedButton* b : buttons)
        if (b->GroupIndex() == groupIndex)
            group.push_back(b);
    return group;
}
