// The watchdog over Qt's real modal boxes, and real boxes found by polling for the active
// modal window.
#include "RealBoxes.h"

#include "toolkit/Application.h"

#include <chrono>

// Acts on modal boxes from timers, which keep firing inside a box's own event loop while the test
// waits for it to close. The watchdog sweeps up forgotten boxes every ten seconds. RealBoxes takes
// the scripted dialogs away for its lifetime and answers one box for each OnNextBox, which must be
// called before the box opens.
ModalWatchdog::ModalWatchdog()
{
    timer.setSingleShot(false);
    QObject::connect(&timer, &QTimer::timeout, [this] {
        // Rejecting one box can uncover another beneath it; the limit keeps a box that refuses to
        // close from holding the loop forever.
        for (int open = 0; open < 8; ++open) {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            fired = true;
            box->reject();
            QApplication::processEvents();
        }
    });
    timer.start(10000);
}

RealBoxes::RealBoxes(TDialogs& scripted) : scripted(scripted)
{
    Application->SetDialogs(nullptr);
}

RealBoxes::~RealBoxes()
{
    Application->SetDialogs(&scripted);
}

void RealBoxes::OnNextBox(std::function<void(QWidget& box)> step)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The timer holds this object, so it must outlive the wait.
    QObject::connect(timer, &QTimer::timeout, [this, timer, giveUp, step = std::move(step)] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box && std::chrono::steady_clock::now() < giveUp)
            return;
        // Stopped before the answer: a step that runs an event loop would otherwise be called
        // again.
        timer->stop();
        timer->deleteLater();
        if (box)
            Answer(*box, step);
    });
    timer->start();
}

void RealBoxes::Answer(QWidget& box, const std::function<void(QWidget& box)>& step)
{
    step(box);
    if (auto* dialog = qobject_cast<QDialog*>(&box))
        dialog->reject();
    else
        box.close();
    ++answered;
}
