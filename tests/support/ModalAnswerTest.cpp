// The answers to modal windows fail the test at once when the window is not the one expected,
// instead of leaving it open until the test runner's time-out.
#include "support/ModalAnswer.h"

#include <QFileDialog>
#include <QMessageBox>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int OpenFileDialog()
{
    QFileDialog dialog(nullptr, QStringLiteral("Otevřít"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    return dialog.exec();
}

int OpenBox()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Varování"), QStringLiteral("Smazat?"),
                    QMessageBox::Yes | QMessageBox::No);
    return box.exec();
}

void AnswerBoxButGetFileDialog()
{
    ModalAnswer::AnswerNextBox(QMessageBox::Yes, nullptr);
    EXPECT_EQ(OpenFileDialog(), QDialog::Rejected);
    ModalAnswer::ExpectNothingPending();
}

void WrongWindowThenAnotherOne()
{
    ModalAnswer::WithNext<QMessageBox>([](QMessageBox *box) { box->accept(); });
    OpenFileDialog();
    OpenBox(); // no answer can be trusted after a wrong window: closed as well
    ModalAnswer::ExpectNothingPending();
}

void AnswerThatLeavesTheWindowOpen()
{
    ModalAnswer::WithNext<QMessageBox>([](QMessageBox *) {});
    OpenBox();
    ModalAnswer::ExpectNothingPending();
}

void AnswerThatMeetsNoWindow()
{
    ModalAnswer::AnswerNextBox(QMessageBox::Ok, nullptr);
    ModalAnswer::ExpectNothingPending();
}

// The messages of the failures `run` reports, instead of failing this test.
std::vector<std::string> FailuresOf(void (*run)())
{
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        run();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

} // namespace

TEST(ModalAnswer, AWindowOfAnotherKindFailsTheTestAndIsClosed)
{
    EXPECT_NONFATAL_FAILURE(AnswerBoxButGetFileDialog(),
                            "Expected a modal QMessageBox, came instead: QFileDialog \"Otevřít\"");
    EXPECT_TRUE(ModalAnswer::NoModalOpen());
}

TEST(ModalAnswer, AfterAWrongWindowTheNextOnesAreClosedToo)
{
    const std::vector<std::string> failures = FailuresOf(WrongWindowThenAnotherOne);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_THAT(failures[0],
                testing::HasSubstr("Expected a modal QMessageBox, came instead: QFileDialog \"Otevřít\""));
    EXPECT_THAT(failures[1], testing::HasSubstr("A modal window came up after a wrong one and was closed: "
                                                "QMessageBox \"Varování\" saying \"Smazat?\""));
    EXPECT_TRUE(ModalAnswer::NoModalOpen());
}

TEST(ModalAnswer, AWindowLeftOpenByItsAnswerFailsTheTestAndIsClosed)
{
    EXPECT_NONFATAL_FAILURE(AnswerThatLeavesTheWindowOpen(), "left its window open; closed it: QMessageBox");
    EXPECT_TRUE(ModalAnswer::NoModalOpen());
}

TEST(ModalAnswer, AnAnswerLeftWaitingFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(AnswerThatMeetsNoWindow(),
                            "An answer for a QMessageBox was armed, and no such window came.");
}

TEST(ModalAnswer, TheExpectedWindowIsAnswered)
{
    ModalAnswer::SeenBox seen;
    ModalAnswer::AnswerNextBox(QMessageBox::No, &seen);
    EXPECT_EQ(OpenBox(), QMessageBox::No);
    EXPECT_TRUE(seen.seen);
    EXPECT_EQ(seen.text, QStringLiteral("Smazat?"));
}
