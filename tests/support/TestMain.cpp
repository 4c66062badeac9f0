// Entry of every test executable: the real application object on the offscreen platform, so
// widgets, fonts, translations and the general error box behave as in the program.
#include "app/KalvenorApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", KALVENOR_TEST_PLATFORM);
    testing::InitGoogleTest(&argc, argv);
    KalvenorApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
