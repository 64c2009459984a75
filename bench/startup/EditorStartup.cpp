// The editor exactly as the program starts it, with the first-frame probe on its window.
#include "FirstFrame.h"
#include "ui/Mainunit.h"

#include <QMainWindow>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    app.Title = "Moravane Editor";
    TMain window;
    FirstFrameProbe probe(window.Window());
    return app.Run(window);
}
