// Qt's real modal boxes in a test, driven from inside their own event loops as a person answers
// them, so that what a real box does to the window (blocking it, taking its input) happens.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `act` once on the next visible modal box of type Box, from the event loop; stops looking
// when it goes out of scope.
template <class Box> class WhenShown
{
public:
    explicit WhenShown(std::function<void(Box&)> act) : act(std::move(act))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { Look(); });
        timer.start(5);
    }
    bool Seen() const { return seen; }

private:
    void Look()
    {
        auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer.stop();
        seen = true;
        act(*box);
    }

    std::function<void(Box&)> act;
    QTimer timer;
    bool seen = false;
};

// Closes every modal box still open after ten seconds, so that a test whose answer never came
// fails instead of hanging; Fired() tells whether it had to.
class ModalWatchdog
{
public:
    ModalWatchdog();
    bool Fired() const { return fired; }

private:
    QTimer timer;
    bool fired = false;
};

class TDialogs;

class RealBoxes
{
public:
    // Real boxes from now on; the destructor puts `scripted` back.
    explicit RealBoxes(TDialogs& scripted);
    ~RealBoxes();
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

    // As soon as the next modal box is open, runs `step` on it and then cancels the box. Give up
    // after two seconds without a box.
    void OnNextBox(std::function<void(QWidget& box)> step);
    // How many boxes OnNextBox found and cancelled.
    int Answered() const { return answered; }

private:
    void Answer(QWidget& box, const std::function<void(QWidget& box)>& step);
    TDialogs& scripted;
    int answered = 0;
};
