// The pointer as a window's own events tell it, as the layer takes it on Wayland: outside from a
// leave to the next enter, the entry point on enter, and an enter that reaches the control under
// it as a move, before the pointer moves again.
#include "toolkit/WindowPointer.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A control that records the moves it is told of, in its own coordinates.
class MoveRecorder : public QWidget
{
public:
    explicit MoveRecorder(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }
    std::vector<QPoint> moves;

protected:
    void mouseMoveEvent(QMouseEvent* e) override { moves.push_back(e->position().toPoint()); }
};

// A shown window with a control at (40, 30), and the pointer followed over it.
class WindowPointerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setGeometry(100, 200, 300, 200);
        control = new MoveRecorder(&window);
        control->setGeometry(40, 30, 100, 100);
        window.show();
        pointer = std::make_unique<TWindowPointer>(*window.windowHandle());
    }

    void Enter(QPoint local)
    {
        QEnterEvent enter(local, local, window.mapToGlobal(local));
        QCoreApplication::sendEvent(window.windowHandle(), &enter);
    }
    void Leave()
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window.windowHandle(), &leave);
    }
    void Move(QPoint local)
    {
        QMouseEvent move(QEvent::MouseMove, local, local, window.mapToGlobal(local), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &move);
    }
    TPoint Screen(QPoint local) const
    {
        const QPoint p = window.mapToGlobal(local);
        return TPoint{p.x(), p.y()};
    }
    bool Outside() const
    {
        const QPoint p = window.mapFromGlobal(QPoint(pointer->Position().X, pointer->Position().Y));
        return !window.rect().contains(p);
    }

    QWidget window;
    MoveRecorder* control = nullptr;
    std::unique_ptr<TWindowPointer> pointer;
};

} // namespace

TEST_F(WindowPointerTest, IsOutsideFromALeaveUntilTheNextEnterAndAtTheEntryPointThen)
{
    EXPECT_TRUE(Outside()) << "before the pointer ever came";
    Enter({60, 50});
    EXPECT_EQ(pointer->Position(), Screen({60, 50}));
    Move({70, 55});
    EXPECT_EQ(pointer->Position(), Screen({70, 55}));
    Leave();
    EXPECT_TRUE(Outside()) << "after the leave, where the last move was inside";
    Enter({250, 150});
    EXPECT_EQ(pointer->Position(), Screen({250, 150}));
}

TEST_F(WindowPointerTest, AnEnterReachesTheControlUnderItAsAMove)
{
    Enter({60, 50});
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(control->moves.size(), 1u);
    EXPECT_EQ(control->moves[0], QPoint(20, 20));
}

TEST_F(WindowPointerTest, AnEntryMoveOvertakenByALeaveOrARealMoveIsDropped)
{
    Enter({60, 50});
    Leave();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(control->moves.empty()) << "a move after the pointer had gone";
    EXPECT_TRUE(Outside());

    Enter({60, 50});
    Move({90, 80});
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(control->moves.size(), 1u) << "the stale entry point came after the real move";
    EXPECT_EQ(control->moves[0], QPoint(50, 50));
    EXPECT_EQ(pointer->Position(), Screen({90, 80}));
}

TEST(WindowPointer, IsOutsideOnceTheWindowIsGone)
{
    auto window = std::make_unique<QWindow>();
    window->setGeometry(100, 200, 300, 200);
    TWindowPointer pointer(*window);
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(110, 210));
    QCoreApplication::sendEvent(window.get(), &enter);
    ASSERT_EQ(pointer.Position(), (TPoint{110, 210}));
    window.reset();
    EXPECT_FALSE(QRect(100, 200, 300, 200).contains(pointer.Position().X, pointer.Position().Y));
    // The pointer outlives its window without a fault.
}
