// Entry of every test executable: the real application object on the offscreen platform, so
// widgets, fonts, translations and the general error box behave as in the program.
#include "app/KalvenorApplication.h"
#include "render/DesignRenderer.h"
#include "support/ModalAnswer.h"

#include <gtest/gtest.h>

namespace {

// Ends every test with no answer left waiting and no modal window left open, so that neither
// leaks into the next test.
class ModalCheck : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo &) override { ModalAnswer::ExpectNothingPending(); }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", KALVENOR_TEST_PLATFORM);
#ifdef KALVENOR_TEST_FONT_DIR
    // Wine passes no QT_ variable on; the offscreen platform of Windows finds fonts in this
    // folder only (Tahoma comes in as on Linux, through the program's own fallback).
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", KALVENOR_TEST_FONT_DIR);
#endif
    testing::InitGoogleTest(&argc, argv);
    KalvenorApplication app(argc, argv);
    // The window's redraws finish before DrawDesign returns, whatever the machine's load, so
    // that the tests can look at the picture; the tests of redrawing off the window's thread
    // set the program's own budget.
    DesignRenderer::SetWaitBudget(600'000);
    // Listeners hear the end of a test in reverse order: the check, appended after the
    // printer, runs before the printer reports the test's result.
    testing::UnitTest::GetInstance()->listeners().Append(new ModalCheck);
    return RUN_ALL_TESTS();
}
