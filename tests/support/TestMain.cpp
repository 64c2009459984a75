// Test entry: Qt's offscreen platform and the one application object.
#include "platform/Application.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    TApplication app(qtArgc, argv);
    app.Title = "Moravane Editor";
    app.SetParams({});
    return RUN_ALL_TESTS();
}
