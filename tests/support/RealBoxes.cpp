// The watchdog over Qt's real modal boxes.
#include "RealBoxes.h"

ModalWatchdog::ModalWatchdog()
{
    timer.setSingleShot(false);
    QObject::connect(&timer, &QTimer::timeout, [this] {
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
