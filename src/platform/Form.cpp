// TForm over QMainWindow: fixed client area, key preview, invalidation.
#include "platform/Form.h"

#include "platform/Application.h"
#include "platform/QtBridge.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>

// Passes each typed character to OnKeyPress before the focused control sees it.
struct TForm::KeyFilter : QObject
{
    explicit KeyFilter(TForm& form) : form(form) {}

    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && IsFirstDelivery(target)) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (text.size() == 1 && text[0].unicode() < 256) {
                char key = static_cast<char>(text[0].unicode());
                Fire(form.OnKeyPress, &form, key);
            }
        }
        return false;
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
    passes = std::make_unique<TRepaintPasses>(*window, [this](const TRect& r) { MarkArea(r); });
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

void TForm::SetIcon(const std::vector<TRgbImage>& sizes)
{
    QIcon icon;
    for (const TRgbImage& image : sizes)
        icon.addPixmap(QPixmap::fromImage(ImageToQt(image)));
    window->setWindowIcon(icon);
}

void TForm::Show()
{
    window->adjustSize();
    window->setFixedSize(window->sizeHint());
    window->show();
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
    passes->Mark(clientRect);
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
