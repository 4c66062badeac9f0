// The settings and customer dialogs as the main window runs them, and the customer check.
#include "MainWindowFixture.h"

#include "dialogs/TConfigDlg.h"
#include "dialogs/TCustomerDlg.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using ModalAnswer::SeenBox;

namespace {

// The exact text expected in the message box of CheckUserAsksOnlyForAMissingName. The two pieces
// form one string, with a single line break after the comma.
const QString CheckText = QStringLiteral("Nejdříve prosím nastavte údaje o uživateli programu,\n"
                                         "které budou použity pro výstupní sestavy a komunikaci.");

} // namespace

// Tests call start() before the helpers here, since runSettings triggers an action on the window.
// The tests read and write the global ::Setup directly, so it shows what a dialog really stored.
class SettingsCommandsFixture : public MainWindowFixture
{
protected:
    // Runs the settings command; `act` works the dialog and must close it.
    void runSettings(const std::function<void(TConfigDlg *)> &act)
    {
        // Set only inside the callback, so a command that opens no settings dialog fails the test
        // instead of passing with the checks in `act` never run.
        bool shown = false;
        // The callback is registered before the trigger because the dialog has to be answered
        // while trigger() is still running. `act` is used by reference, and so are the locals of
        // the tests that it fills.
        ModalAnswer::WithNext<TConfigDlg>([&](TConfigDlg *d) {
            shown = true;
            act(d);
        });
        DesignInWindow::Control<QAction>(*window, "Nastaven1")->trigger();
        ModalAnswer::ExpectAllAnswered();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(ModalAnswer::NoModalOpen());
    }

    // The path has forward slashes and no separator at its end, as a user might type it. mkpath
    // also succeeds when the folder is already there, so repeated calls do no harm.
    QString otherFolder() const
    {
        QDir(folder.path()).mkpath(QStringLiteral("jinde"));
        return folder.filePath(QStringLiteral("jinde"));
    }

    // The folder as the settings hold it and the dialog shows it: in the system's own form,
    // ending in its separator (C:\...\jinde\ on Windows).
    QString otherDataPath() const { return QDir::toNativeSeparators(otherFolder()) + QDir::separator(); }
};

TEST_F(SettingsCommandsFixture, ResetToTheDefaultFolderHoldsEvenAfterClose)
{
    // The window comes first; the folder is then changed directly in ::Setup, and the dialog must
    // show that value when it opens.
    start();
    ::Setup.DataPath = otherDataPath();

    // Yes, then "Zavřít": the default folder, at once.
    SeenBox question;
    // Copied while the dialog is open, as the edit field can't be relied on once runSettings
    // returns.
    QString shownAfterReset;
    runSettings([&](TConfigDlg *d) {
        EXPECT_EQ(d->EdDataPath->text(), otherDataPath());
        // The answer is prepared before the click: click() runs the button's handler at once, and
        // the question would otherwise wait there for a user.
        ModalAnswer::AnswerNextBox(QMessageBox::Yes, &question);
        d->BitBtn1->click();
        shownAfterReset = d->EdDataPath->text();
        d->BitBtn3->click();
    });
    const QString defaultFolder = ::Setup.ExePath + QStringLiteral("DATA") + QDir::separator();
    EXPECT_EQ(question.caption, QStringLiteral("Potvrzení"));
    EXPECT_EQ(question.text, QStringLiteral("Načíst standardní nastavení programu?"));
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(shownAfterReset, defaultFolder);
    EXPECT_EQ(::Setup.DataPath, defaultFolder);

    // No: nothing changes.
    ::Setup.DataPath = otherDataPath();
    // This time the dialog is closed with the saving button, so the check is stricter: even a save
    // must write back the folder that was there before the question.
    runSettings([&](TConfigDlg *d) {
        ModalAnswer::AnswerNextBox(QMessageBox::No, nullptr);
        d->BitBtn1->click();
        EXPECT_EQ(d->EdDataPath->text(), otherDataPath());
        d->BitBtn2->click();
    });
    EXPECT_EQ(::Setup.DataPath, otherDataPath());
}

TEST_F(SettingsCommandsFixture, AnExistingFolderIsTakenWithItsSeparator)
{
    start();
    const QString before = ::Setup.DataPath;
    // Closed with "Zavřít" or Esc: unchanged.
    runSettings([&](TConfigDlg *d) {
        d->EdDataPath->setText(otherFolder());
        d->BitBtn3->click();
    });
    // The key is sent to the edit field, where the focus would be while typing, and must still
    // reach the dialog and close it.
    runSettings([&](TConfigDlg *d) {
        d->EdDataPath->setText(otherFolder());
        QTest::keyClick(d->EdDataPath, Qt::Key_Escape);
    });
    EXPECT_EQ(::Setup.DataPath, before);

    // "Uložit": the folder with a separator added, and the open dialog then starts there.
    runSettings([&](TConfigDlg *d) {
        // The typed path differs from the stored one: on Windows C:/tmp/jinde has to become
        // C:\tmp\jinde\.
        d->EdDataPath->setText(otherFolder());
        d->BitBtn2->click();
    });
    EXPECT_EQ(::Setup.DataPath, otherDataPath());
    ModalAnswer::SeenFileDialog dialog;
    // Only the starting directory matters here, so the answer carries an empty file name.
    ModalAnswer::AnswerNextFileDialog(QString(), &dialog);
    DesignInWindow::Control<QAction>(*window, "Otevt1")->trigger();
    ModalAnswer::ExpectAllAnswered();
    // Compared with otherFolder(), not otherDataPath(): the file dialog reports its directory with
    // forward slashes and without the closing separator.
    EXPECT_EQ(dialog.directory, otherFolder());
}

TEST_F(SettingsCommandsFixture, AMissingFolderIsReportedAndTheDialogStaysOpen)
{
    start();
    const QString before = ::Setup.DataPath;
    // Only the path is built; the folder is never created.
    const QString missing = folder.filePath(QStringLiteral("neexistuje"));
    SeenBox warning;
    bool stillOpen = false;
    QString stillTyped;
    runSettings([&](TConfigDlg *d) {
        d->EdDataPath->setText(missing);
        ModalAnswer::AnswerNextBox(QMessageBox::Ok, &warning);
        d->BitBtn2->click();
        // Read after click() has returned, so the warning is already answered and a dialog that
        // closed behind it would be noticed.
        stillOpen = d->isVisible();
        stillTyped = d->EdDataPath->text();
        // runSettings needs the dialog closed, and this button does it without saving the missing
        // folder.
        d->BitBtn3->click();
    });
    EXPECT_TRUE(warning.seen);
    EXPECT_EQ(warning.icon, QMessageBox::Warning);
    // Only the path is required, not the whole wording. It must appear as it was typed, with
    // forward slashes.
    EXPECT_TRUE(warning.text.contains(missing));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(stillTyped, missing);
    EXPECT_EQ(::Setup.DataPath, before);
}

TEST_F(SettingsCommandsFixture, CheckUserAsksOnlyForAMissingName)
{
    start();
    const struct
    {
        const char *name;
        bool force;
        bool message;
    } cases[] = {
        {"???", false, true},         {"", false, true},
        {"   ", false, true},         {" \t\r\n", false, true},
        {"Jan ? Novák", false, true}, {"Novák?", false, true},
        {"Jan Novák", false, false},  {"Jan Novák", true, false},
        {"???", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.name << "\" force " << c.force);
        ::Setup.Customer.Name = QString::fromUtf8(c.name);
        SeenBox message;
        bool customerShown = false;
        // Takes any widget, so a wrong window is closed and the loop goes on; customerShown then
        // stays false and fails the check below.
        const auto answerCustomer = [&customerShown](QWidget *w) {
            customerShown = qobject_cast<TCustomerDlg *>(w) != nullptr;
            if (customerShown)
                static_cast<TCustomerDlg *>(w)->BitBtn3->click();
            else
                w->close();
        };
        const bool expectDialog = c.force || c.message;
        if (c.message)
            ModalAnswer::InTurn({ModalAnswer::Box(QMessageBox::Ok, &message), answerCustomer});
        else if (expectDialog)
            ModalAnswer::InTurn({answerCustomer});
        else
            ModalAnswer::ExpectNoWindow(&customerShown);
        window->CheckUser(c.force);
        // Keeps the event loop running for 20 ms, so that a window opened late is still caught,
        // above all in the case that expects none.
        QTest::qWait(20);
        ModalAnswer::ExpectAllAnswered();
        EXPECT_EQ(message.seen, c.message);
        if (c.message) {
            EXPECT_EQ(message.caption, QStringLiteral("Kalvenor Designer (kontrola uživatele)"));
            EXPECT_EQ(message.text, CheckText);
            EXPECT_EQ(message.icon, QMessageBox::Critical);
            EXPECT_EQ(message.buttons, QMessageBox::Ok);
        }
        EXPECT_EQ(customerShown, expectDialog);
        // Cancelled: the name is as it was.
        EXPECT_EQ(::Setup.Customer.Name, QString::fromUtf8(c.name));
        EXPECT_TRUE(ModalAnswer::NoModalOpen());
    }
}

TEST_F(SettingsCommandsFixture, TheCustomerMenuEntryOpensTheDialogAndSaveKeepsWhatWasTyped)
{
    start();
    ::Setup.Customer.Name = QStringLiteral("Jan Novák");
    // The ampersand marks the access key, U here and T in the next entry. The tool tip must come
    // without it.
    EXPECT_EQ(DesignInWindow::Control<QAction>(*window, "Uivatel1")->text(), QStringLiteral("&Uživatel"));
    EXPECT_EQ(DesignInWindow::Control<QAction>(*window, "Nastaven1")->text(), QStringLiteral("Nas&tavení"));
    EXPECT_EQ(DesignInWindow::Control<QAction>(*window, "Nastaven1")->toolTip(), QStringLiteral("Nastavení"));
    // The old name is checked before it is overwritten, which shows that the dialog was filled
    // from ::Setup.
    ModalAnswer::WithNext<TCustomerDlg>([](TCustomerDlg *d) {
        EXPECT_EQ(d->EditName->text(), QStringLiteral("Jan Novák"));
        d->EditName->setText(QStringLiteral("Firma Ž"));
        d->EditEmail->setText(QStringLiteral("firma@example.cz"));
        d->BitBtn2->click();
    });
    DesignInWindow::Control<QAction>(*window, "Uivatel1")->trigger();
    ModalAnswer::ExpectAllAnswered();
    EXPECT_EQ(::Setup.Customer.Name, QStringLiteral("Firma Ž"));
    EXPECT_EQ(::Setup.Customer.Email, QStringLiteral("firma@example.cz"));
}
