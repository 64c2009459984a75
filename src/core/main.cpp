// Program entry: the application, its main window and the event loop.
#include "ui/Mainunit.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    app.Title = "Moravane Editor";
    TMain window;
    return app.Run(window);
}
