// The answers to modal windows fail the test at once when the window is not the one expected,
// instead of leaving it open until the test runner's time-out.
#include "support/ModalAnswer.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the modal-window answers against real Qt dialogs and checks both the failures they raise
// and the results the closed windows return. The helpers arm an answer or a guard, open a window
// with exec(), and end the round with ExpectNothingPending() or ExpectAllAnswered(). Arming comes
// first because exec() blocks and the polling timers fire inside its event loop. Helpers that are
// meant to fail run under a gtest interceptor, so their failures do not count against the calling
// test. Pending answers and sweeping are process-wide state, so what a round leaves behind would
// reach into the next test.
int OpenFileDialog()
{
    // The dialog must be a visible Qt widget, because the polling looks at
    // QApplication::activeModalWidget().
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

// The kind check rejects the file dialog before the box answer runs, which is why exec() returns
// Rejected. The mismatch also starts sweeping, and ExpectNothingPending() has to switch that off.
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

// The empty answer leaves the box to CheckClosed(), which polls 50 times at 10 ms and then rejects
// it, so this takes about half a second.
void AnswerThatLeavesTheWindowOpen()
{
    ModalAnswer::WithNext<QMessageBox>([](QMessageBox *) {});
    OpenBox();
    ModalAnswer::ExpectNothingPending();
}

// No event loop runs between the two calls, so the answer is reported without its poll ever having
// started.
void AnswerThatMeetsNoWindow()
{
    ModalAnswer::AnswerNextBox(QMessageBox::Ok, nullptr);
    ModalAnswer::ExpectNothingPending();
}

void AnswerThatMeetsNoWindowBeforeTheCommandEnds()
{
    ModalAnswer::AnswerNextBox(QMessageBox::Ok, nullptr);
    ModalAnswer::ExpectAllAnswered();
}

// Kept at namespace scope because FailuresOf() takes a plain function pointer, which cannot carry
// captures.
bool unexpectedCame = false;
int unexpectedResult = -1;

void BoxWhereNoneWasExpected()
{
    unexpectedCame = false;
    ModalAnswer::ExpectNoWindow(&unexpectedCame);
    unexpectedResult = OpenBox();
    ModalAnswer::ExpectAllAnswered();
}

// The first box is answered; the second was not expected.
void OneBoxMoreThanAnswered()
{
    unexpectedCame = false;
    ModalAnswer::AnswerNextBox(QMessageBox::No, nullptr);
    // The guard ignores the first box while the answer waits, and afterwards because the box is
    // recorded as answered. By the second box no answer waits, so the guard rejects it.
    ModalAnswer::ExpectNoWindow(&unexpectedCame);
    unexpectedResult = OpenBox();
    OpenBox();
    ModalAnswer::ExpectAllAnswered();
}

// The messages of the failures `run` reports, instead of failing this test.
std::vector<std::string> FailuresOf(void (*run)())
{
    testing::TestPartResultArray results;
    {
        // Intercepting the current thread is enough: the timers that report failures run in this
        // thread's event loop. The inner scope restores the normal reporter before the caller
        // makes its own checks.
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
    // Passes only on exactly one non-fatal failure containing this text, so a failed EXPECT_EQ
    // inside the helper would break it too.
    EXPECT_NONFATAL_FAILURE(AnswerBoxButGetFileDialog(),
                            "Expected a modal QMessageBox, came instead: QFileDialog \"Otevřít\"");
    EXPECT_TRUE(ModalAnswer::NoModalOpen());
}

TEST(ModalAnswer, AfterAWrongWindowTheNextOnesAreClosedToo)
{
    const std::vector<std::string> failures = FailuresOf(WrongWindowThenAnotherOne);
    // One failure comes from the kind check and one from the sweep. ASSERT stops the test here,
    // before a missing element is indexed.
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

TEST(ModalAnswer, AnAnswerLeftWaitingFailsWhereTheCommandIsDone)
{
    const std::vector<std::string> failures = FailuresOf(AnswerThatMeetsNoWindowBeforeTheCommandEnds);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0],
                testing::HasSubstr("An answer for a QMessageBox was armed, and no such window came."));
    // Dropped with the failure: nothing is left for the next command or the end of the test.
    ModalAnswer::SeenBox later;
    // The dropped answer's first poll is still queued and fires inside this box's event loop,
    // where it finds its id gone. Were it still pending, it would look for an Ok button the box
    // lacks and reject it, and the result would not be Yes.
    ModalAnswer::AnswerNextBox(QMessageBox::Yes, &later);
    EXPECT_EQ(OpenBox(), QMessageBox::Yes);
    EXPECT_TRUE(later.seen);
}

TEST(ModalAnswer, AWindowWhereNoneWasExpectedFailsTheTestAndIsClosed)
{
    const struct
    {
        const char *name;
        void (*run)();
        int result; // what the first box returned
    } cases[] = {
        {"no answer armed", BoxWhereNoneWasExpected, QMessageBox::Rejected},
        {"one box more than answered", OneBoxMoreThanAnswered, QMessageBox::No},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> failures = FailuresOf(c.run);
        // A single failure also shows that the answered first box of the second case was not
        // reported.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_THAT(failures[0],
                    testing::HasSubstr("A modal window came where none was expected and was closed: "
                                       "QMessageBox \"Varování\" saying \"Smazat?\""));
        EXPECT_TRUE(unexpectedCame);
        EXPECT_EQ(unexpectedResult, c.result);
        EXPECT_TRUE(ModalAnswer::NoModalOpen());
    }
}

TEST(ModalAnswer, NoWindowExpectedAndNoneCame)
{
    bool came = false;
    // Armed before the answer here, the other way round from OneBoxMoreThanAnswered(). Either
    // order works, as the guard first looks once the box's event loop runs, and by then the answer
    // is waiting.
    ModalAnswer::ExpectNoWindow(&came);
    ModalAnswer::SeenBox answered;
    ModalAnswer::AnswerNextBox(QMessageBox::Yes, &answered);
    EXPECT_EQ(OpenBox(), QMessageBox::Yes);
    // Gives the guard, which polls every 10 ms, a few more rounds with no window open.
    QTest::qWait(30);
    ModalAnswer::ExpectAllAnswered();
    EXPECT_TRUE(answered.seen);
    EXPECT_FALSE(came);
    // Once the command is done, a window is no longer a failure of the guard.
    ModalAnswer::AnswerNextBox(QMessageBox::No, nullptr);
    EXPECT_EQ(OpenBox(), QMessageBox::No);
    EXPECT_FALSE(came);
}
