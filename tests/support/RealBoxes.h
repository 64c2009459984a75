// Qt's own modal boxes in a test instead of the scripted ones, each answered from inside its
// modal loop, so that what a real box does to the window (blocking it, taking its input) happens.
#pragma once

#include <QWidget>
#include <functional>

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
