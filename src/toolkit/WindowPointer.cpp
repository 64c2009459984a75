// The pointer's position as a window's own enter, leave and pointer events tell it.
#include "toolkit/WindowPointer.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>
#include <utility>

namespace {

// Far from any window the program may show, so that no control takes it for its own.
constexpr TPoint Away{-1000000, -1000000};

TPoint ScreenPoint(QPointF p)
{
    const QPoint whole = p.toPoint();
    return TPoint{whole.x(), whole.y()};
}

} // namespace

struct TWindowPointer::State
{
    TPoint position = Away;
    bool entryMoveDue = false; // no pointer event and no leave since the last enter
    QObject* watcher = nullptr;
};

namespace {

// The move an enter stands for.
class EntryMove : public QMouseEvent
{
public:
    explicit EntryMove(const QEnterEvent& enter)
        : QMouseEvent(QEvent::MouseMove, enter.position(), enter.position(), enter.globalPosition(),
                      Qt::NoButton, Qt::NoButton, QGuiApplication::keyboardModifiers())
    {}
};

// Lives as long as the window it watches, which owns it.
class Watcher : public QObject
{
public:
    Watcher(QWindow& window, std::shared_ptr<TWindowPointer::State> state)
        : QObject(&window), state(std::move(state))
    {
        this->state->watcher = this;
        window.installEventFilter(this);
    }
    ~Watcher() override
    {
        state->watcher = nullptr;
        state->position = Away;
    }

    bool eventFilter(QObject* target, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Enter: {
            const auto* enter = static_cast<QEnterEvent*>(event);
            state->position = ScreenPoint(enter->globalPosition());
            state->entryMoveDue = true;
            // Posted, so that the window has dealt with its enter first.
            QCoreApplication::postEvent(target, new EntryMove(*enter));
            break;
        }
        case QEvent::Leave:
            state->position = Away;
            state->entryMoveDue = false;
            break;
        case QEvent::MouseMove:
            // A leave or a real pointer event since the enter has made the entry move stale.
            if (dynamic_cast<EntryMove*>(event) && !std::exchange(state->entryMoveDue, false))
                return true;
            [[fallthrough]];
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            state->position = ScreenPoint(static_cast<QMouseEvent*>(event)->globalPosition());
            state->entryMoveDue = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::shared_ptr<TWindowPointer::State> state;
};

} // namespace

TWindowPointer::TWindowPointer(QWindow& window) : state(std::make_shared<State>())
{
    new Watcher(window, state);
}

TWindowPointer::~TWindowPointer()
{
    delete state->watcher;
}

TPoint TWindowPointer::Position() const
{
    return state->position;
}
