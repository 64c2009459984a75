// Test entry: Qt's offscreen platform and the one application object.
#include "toolkit/Application.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt's file dialogs keep their last folder and history in the user's settings: the tests
    // neither read nor change a person's.
    char config[] = "/tmp/moravane-tests-config-XXXXXX";
    const bool ownConfig = mkdtemp(config) != nullptr;
    if (ownConfig)
        setenv("XDG_CONFIG_HOME", config, 1);
    int result = 0;
    {
        int qtArgc = 1;
        TApplication app(qtArgc, argv);
        app.Title = "Moravane Editor";
        app.SetParams({});
        result = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    if (ownConfig)
        std::filesystem::remove_all(config, ignored);
    return result;
}
