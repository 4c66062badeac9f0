// The inquiry through the main window and its progress window, with the real boxes and a
// real SMTP server on loopback.
#include "../gui/MainWindowFixture.h"
#include "SmtpTestServer.h"
#include "dialogs/TInquiryDlg.h"
#include "output/InquiryProgress.h"
#include "output/OutputFiles.h"
#include "support/TypeText.h"
#include "util/AnsiText.h"
#include "util/KalvenorError.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <QTimer>
#include <QToolBar>

namespace {

// Runs the inquiry command and its progress window against an SMTP test server and checks what was
// shown, sent and left on disk. The command blocks in modal windows, so a test arms pollers
// through WhenModal before starting it; they fire from the window's own event loop, record what it
// says and click a button. runInquiry() arms the common pollers, and the tests then read success,
// error and confirmation. A poller whose window does not come keeps waiting until pollGeneration
// changes. The server starts before anything that needs its port.
const QString Inquiry = QStringLiteral("poptavky@aldermont.test");

// Each chain of polls remembers the value it was armed with and stops once the number differs, so
// adding one retires all waiting pollers at once. Without that, a poller left over from one case
// could answer a box of the next.
int pollGeneration = 0;

// Runs `act` on the first shown modal widget that `match` accepts, polling for up to 20 s.
void PollModal(const std::function<bool(QWidget *)> &match, const std::function<void(QWidget *)> &act,
               int armedIn, int triesLeft)
{
    // Checked before `match` and `act` are touched: they may point to a test's locals or to
    // fixture members that are gone by now.
    if (armedIn != pollGeneration)
        return;
    QWidget *w = QApplication::activeModalWidget();
    if (w && w->isVisible() && match(w)) {
        // The chain ends here, so one arming answers at most one window. A second box with the
        // same caption needs a second WhenModal.
        act(w);
        return;
    }
    // The 2000 tries that WhenModal gives, 10 ms apart, make up the 20 s. The lambda copies both
    // functions, so they outlive the call that armed them.
    if (triesLeft > 0)
        QTimer::singleShot(10, [=] { PollModal(match, act, armedIn, triesLeft - 1); });
}

// Returns at once; the first poll runs only when an event loop does. Several pollers can wait side
// by side, each passing over windows its own `match` refuses, so they may be armed in a different
// order from the one in which the windows appear.
void WhenModal(const std::function<bool(QWidget *)> &match, const std::function<void(QWidget *)> &act)
{
    // Taken when arming, not at the first poll, so a poller retired before any event loop ran
    // never acts.
    const int armedIn = pollGeneration;
    QTimer::singleShot(0, [=] { PollModal(match, act, armedIn, 2000); });
}

// Answers the next message box captioned `caption` with OK and records it.
void AnswerBox(const QString &caption, ModalAnswer::SeenBox *seen)
{
    // The caption is copied, but `seen` is a bare pointer: it must live until the box is answered
    // or the poller is retired.
    WhenModal(
        [caption](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            return box && box->windowTitle() == caption;
        },
        [seen](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            // Everything is read before the click on OK, which ends the box and lets the blocked
            // command go on.
            seen->seen = true;
            seen->caption = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            seen->buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        });
}

// The caption is compared whole because the inquiry's windows differ by a few letters: "Odeslat
// poptávku" asks before sending, "Odesílání poptávky" shows the progress and "Odeslání poptávky"
// reports success.
bool IsProgressWindow(QWidget *w)
{
    return w->windowTitle() == QStringLiteral("Odesílání poptávky");
}

class InquiryFlowTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        // Comes before the base class's part, so no waiting poller can write into this fixture's
        // members while the window is taken down.
        ++pollGeneration;
        MainWindowFixture::TearDown();
    }

    // A design saved with its picture, a filled-in customer, and the report file when the
    // build ships one.
    void prepare()
    {
        start();
        design = folder.filePath(QStringLiteral("vzorek.KVA"));
        // Nine bytes, seven characters and CR LF; the size shown in the window before sending and
        // the attachment's content are compared with this.
        folder.writeFile(QStringLiteral("vzorek.KVA"), QByteArrayLiteral("KVR$DSN\r\n"));
        QImage picture(400, 400, QImage::Format_RGB888);
        picture.fill(Qt::white);
        ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("vzorek.BMP")), "BMP"));
        QFile::copy(QStringLiteral(KALVENOR_STAGE_DIR "/kalvenor.rav"),
                    folder.filePath(QStringLiteral("kalvenor.rav")));
        ::Setup.LastFile = design;
        ::Setup.Customer = {QStringLiteral("Zákazník"),    QStringLiteral("Úzká 5"),
                            QStringLiteral("Plzeň"),       QStringLiteral("301 00"),
                            QStringLiteral("123 456 789"), QStringLiteral("zakaznik@example.cz")};
        // The command refuses a design with unsaved changes, so the tests that send depend on this
        // state.
        ASSERT_FALSE(window->NeedToSave());
    }

    // The defaults are a login the test server accepts; a test passes another password to have it
    // refused. Reads the server's port, so the server must be running by then.
    void writeInstall(const QString &security = QStringLiteral("starttls"),
                      const QString &password = QStringLiteral("s3cret-Pa55"), int timeout = 5)
    {
        // Each arg() call fills the lowest-numbered markers left: the port takes %1, the call with
        // three strings takes %2 to %4 in one pass, then the timeout takes %5 and the folder %6.
        // Reordering the calls would put values under the wrong keys.
        const QString text =
            QStringLiteral("[INQUIRY]\r\nSmtpHost=127.0.0.1\r\nSmtpPort=%1\r\nSmtpSecurity=%2\r\n"
                           "SmtpUser=inquiry@aldermont.test\r\nSmtpPassword=%3\r\n"
                           "InquiryAddress=%4\r\nSmtpTimeout=%5\r\nSmtpCaFile=%6/ca.pem\r\n")
                .arg(server.port())
                .arg(security, password, Inquiry)
                .arg(timeout)
                .arg(SmtpTestServer::CertificateFolder());
        // The installation file is Windows-1250, as the installer writes it; under Wine the
        // certificate folder is a Czech path.
        folder.writeFile(QStringLiteral("install.ini"), ToAnsi(text));
    }

    QString pdf() const { return OutputFiles::InquiryPdf(::Setup.ExePath); }

    // Runs the command as the toolbar does, answering the boxes it may show.
    // `start` starts the command; without it, the menu's action does.
    void runInquiry(const std::function<void()> &start = {})
    {
        // The results are cleared on each run, so a loop cannot take an earlier round's box for
        // its own. `note` and `sendConfirmed` are inputs and keep what the test set.
        success = {};
        error = {};
        confirmation = {};
        // All three pollers are armed before the command starts, since it does not return until
        // its windows are closed. A run normally uses only some of them: a sent inquiry leaves the
        // one for the error box waiting, a cancelled one leaves both box pollers.
        WhenModal([](QWidget *w) { return qobject_cast<TInquiryDlg *>(w) != nullptr; },
                  [this](QWidget *w) {
                      auto *dialog = qobject_cast<TInquiryDlg *>(w);
                      confirmation.seen = true;
                      confirmation.caption = dialog->windowTitle();
                      confirmation.address = dialog->AddressLabel->text();
                      for (int i = 0; i < dialog->AttachmentList->count(); ++i)
                          confirmation.attachments.append(dialog->AttachmentList->item(i)->text());
                      dialog->NoteEdit->setFocus();
                      TypeText(dialog->NoteEdit, note);
                      (sendConfirmed ? dialog->SendButton : dialog->CancelButton)->click();
                  });
        AnswerBox(QStringLiteral("Odeslání poptávky"), &success);
        AnswerBox(QStringLiteral("Kalvenor Designer"), &error);
        if (start)
            start();
        else
            DesignInWindow::Control<QAction>(*window, "Odeslatpoptvku1")->trigger();
        // Lets events still queued when the command returned be handled before the test looks at
        // the results.
        QApplication::processEvents();
    }

    SmtpTestServer server;
    QString design;
    ModalAnswer::SeenBox success, error;
    // The window shown before sending: what it said, what is typed into it, which button.
    struct
    {
        bool seen = false;
        QString caption, address;
        QStringList attachments;
    } confirmation;
    QString note;
    // Chooses the button pressed in the window before sending; the note is typed in either case.
    bool sendConfirmed = true;
};

// Passes without the report: the installation is checked before anything is written.
TEST_F(InquiryFlowTest, IncompleteInstallationEndsBeforeThePdf)
{
    // Each row has one thing wrong: no file, no host, no address, an address with a space, an
    // unknown security word, and a user name with encryption turned off. `expected` is a part of
    // the error text that names the trouble.
    const struct
    {
        const char *install; // nullptr: no file at all
        const char *expected;
    } cases[] = {
        {nullptr, "install.ini"},
        {"[INQUIRY]\r\nInquiryAddress=poptavky@aldermont.test\r\n", "SmtpHost"},
        {"[INQUIRY]\r\nSmtpHost=127.0.0.1\r\n", "InquiryAddress"},
        {"[INQUIRY]\r\nSmtpHost=127.0.0.1\r\nInquiryAddress=a b@c\r\n", "není platná"},
        {"[INQUIRY]\r\nSmtpHost=127.0.0.1\r\nInquiryAddress=p@a.test\r\nSmtpSecurity=ssl\r\n",
         "SmtpSecurity"},
        {"[INQUIRY]\r\nSmtpHost=127.0.0.1\r\nInquiryAddress=p@a.test\r\nSmtpSecurity=none\r\nSmtpUser=u\r\n",
         "bez šifrovaného spojení"},
    };
    prepare();
    for (const auto &c : cases) {
        // Takes away the previous row's file, so the nullptr row really runs without one.
        QFile::remove(folder.filePath(QStringLiteral("install.ini")));
        if (c.install)
            folder.writeFile(QStringLiteral("install.ini"), QByteArray(c.install));
        // A marker, not a PDF: if it is still there after the run, the report was never written.
        folder.writeFile(QStringLiteral("ALDERMONT Kalvenor Designer.pdf"), QByteArrayLiteral("old"));
        runInquiry();
        EXPECT_TRUE(error.seen) << c.expected;
        EXPECT_TRUE(error.text.contains(QString::fromUtf8(c.expected))) << error.text.toStdString();
        EXPECT_EQ(error.icon, QMessageBox::Critical);
        EXPECT_FALSE(success.seen);
        EXPECT_EQ(folder.readFile(QStringLiteral("ALDERMONT Kalvenor Designer.pdf")),
                  QByteArrayLiteral("old"))
            << "the command went on to the report";
        // The pollers for the confirmation and the success box found nothing in this round; they
        // must not live on into the next.
        ++pollGeneration;
    }
}

// The next tests need the report's PDF mode (MakeReport(1) writing the PDF).
TEST_F(InquiryFlowTest, SendsFreshPdfAndDesignAndConfirms)
{
    ASSERT_TRUE(server.start());
    prepare();
    writeInstall();
    for (int round = 1; round <= 2; ++round) {
        // Written anew in both rounds, so an attachment that starts with %PDF proves that this
        // round made its own report.
        folder.writeFile(QStringLiteral("ALDERMONT Kalvenor Designer.pdf"), QByteArrayLiteral("old"));
        runInquiry();
        ASSERT_FALSE(error.seen) << error.text.toStdString();
        ASSERT_TRUE(success.seen);
        EXPECT_EQ(success.caption, QStringLiteral("Odeslání poptávky"));
        EXPECT_EQ(success.text, QStringLiteral("Úspěšně odesláno na adresu poptavky@aldermont.test."));
        EXPECT_EQ(success.icon, QMessageBox::Information);
        EXPECT_EQ(success.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        // The server's count runs on across rounds, so round 2 expects two messages and reads the
        // second.
        ASSERT_EQ(server.messageCount(), round);
        const QJsonObject m = SmtpTestServer::Parse(server.messagePath(round));
        const QJsonArray attachments = m.value(u"attachments").toArray();
        ASSERT_EQ(attachments.size(), 2);
        const QByteArray sentPdf = QByteArray::fromBase64(attachments.at(0)[u"data"].toString().toLatin1());
        EXPECT_TRUE(sentPdf.startsWith("%PDF")) << "not a fresh PDF";
        EXPECT_EQ(sentPdf, folder.readFile(QStringLiteral("ALDERMONT Kalvenor Designer.pdf")));
        EXPECT_EQ(attachments.at(1)[u"filename"].toString(), QStringLiteral("vzorek.KVA"));
        EXPECT_EQ(QByteArray::fromBase64(attachments.at(1)[u"data"].toString().toLatin1()),
                  QByteArrayLiteral("KVR$DSN\r\n"));
        // The sender comes as a list of pairs; the first item of the first pair is the name.
        EXPECT_EQ(m.value(u"from").toArray().at(0).toArray().at(0).toString(), QStringLiteral("Zákazník"));
        // Line ends are reduced to \n so that the expected text below can be written with plain
        // \n.
        const QString body =
            m.value(u"body_text").toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_TRUE(
            body.contains(QStringLiteral("  Zákazník\n  Úzká 5\n  301 00 Plzeň\n  123 456 789\n \n[ Files ]\n"
                                         "  ALDERMONT Kalvenor Designer.pdf\n  vzorek.KVA\n \n")))
            << body.toStdString();
        // The customer's e-mail address is not repeated in the text; the envelope carries it as
        // the sender.
        EXPECT_FALSE(body.contains(u"zakaznik@example.cz"));
        ++pollGeneration;
    }
}

TEST_F(InquiryFlowTest, TheWindowBeforeSendingShowsWhereAndWhatAndCarriesTheNote)
{
    ASSERT_TRUE(server.start());
    prepare();
    writeInstall();
    // Accents, a blank line and a lone dot (which SMTP must not take for the end).
    note = QStringLiteral("Prosím o vzorek 30 × 30 cm.\n\n.\nDěkuji, Zákazník");
    runInquiry();
    ASSERT_FALSE(error.seen) << error.text.toStdString();
    ASSERT_TRUE(confirmation.seen);
    EXPECT_EQ(confirmation.caption, QStringLiteral("Odeslat poptávku"));
    EXPECT_EQ(confirmation.address, Inquiry);
    ASSERT_EQ(confirmation.attachments.size(), 2);
    // Read after the run, yet it must equal the size the window showed: the report is finished
    // before the window opens and is not written again afterwards.
    const qint64 pdfSize = QFileInfo(pdf()).size();
    EXPECT_EQ(confirmation.attachments.at(0),
              QStringLiteral("ALDERMONT Kalvenor Designer.pdf  (%1)").arg(FileSizeText(pdfSize)));
    EXPECT_EQ(confirmation.attachments.at(1), QStringLiteral("vzorek.KVA  (9 B)"));
    ASSERT_TRUE(success.seen);
    ASSERT_EQ(server.messageCount(), 1);
    const QString body = SmtpTestServer::Parse(server.messagePath(1))
                             .value(u"body_text")
                             .toString()
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Each line of the note is indented by two spaces, the empty one too. The lone dot therefore
    // travels as "  .", which no longer starts with a dot.
    EXPECT_TRUE(body.endsWith(QStringLiteral("[ Files ]\n  ALDERMONT Kalvenor Designer.pdf\n  vzorek.KVA\n \n"
                                             "[ Note ]\n  Prosím o vzorek 30 × 30 cm.\n  \n  .\n"
                                             "  Děkuji, Zákazník\n \n")))
        << body.toStdString();
}

TEST_F(InquiryFlowTest, ZrusitInTheWindowBeforeSendingSendsNothing)
{
    ASSERT_TRUE(server.start());
    prepare();
    writeInstall();
    sendConfirmed = false;
    note = QStringLiteral("nechci");
    runInquiry();
    EXPECT_TRUE(confirmation.seen);
    // Cancelling is neither a success nor a failure: no box follows it.
    EXPECT_FALSE(success.seen);
    EXPECT_FALSE(error.seen);
    EXPECT_EQ(server.messageCount(), 0);
}

TEST(InquiryWindow, SizesReadAsAPersonReadsThem)
{
    // The unit changes at 1024, and the decimal sign is a comma. 5 * 1024 + 512 = 5632 bytes, and
    // 5632 / 1024 = 5.5. A tenth of a megabyte is 104857.6 bytes, so 104858 more than 3 MB reads
    // as 3,1.
    const struct
    {
        qint64 bytes;
        const char *text;
    } cases[] = {{0, "0 B"},
                 {1023, "1023 B"},
                 {1024, "1,0 kB"},
                 {5 * 1024 + 512, "5,5 kB"},
                 {3 * 1024 * 1024 + 104858, "3,1 MB"}};
    for (const auto &c : cases)
        EXPECT_EQ(FileSizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(InquiryWindow, TheNoteStaysShortAndNoButtonTakesEnter)
{
    TInquiryDlg dialog(Inquiry, {});
    // Set from code, past any key handling, and 50 characters too long: Note() must still return
    // exactly the maximum.
    dialog.NoteEdit->setPlainText(QString(TInquiryDlg::MaxNoteLength + 50, QLatin1Char('x')));
    EXPECT_EQ(dialog.Note().size(), TInquiryDlg::MaxNoteLength);
    for (QPushButton *button : {dialog.SendButton, dialog.CancelButton}) {
        // Qt makes push buttons in a dialog auto-default unless told otherwise, and Enter would
        // then press one of them. Both properties have to be off.
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
}

// The inquiry started from the toolbar ends where the user was: the keyboard focus is back in
// the fill list, after a sent inquiry, one that failed and one cancelled before sending.
TEST_F(InquiryFlowTest, TheFocusComesBackToTheFillListAfterTheToolbarCommand)
{
    ASSERT_TRUE(server.start());
    prepare();
    // Qt reports a focus widget only while one of the application's windows is active; without
    // this the focus checks below would have nothing to compare.
    QApplication::setActiveWindow(window.get());
    const struct
    {
        const char *name;
        const char *password;
        bool confirmed;
        bool sent;
        bool failed;
    } cases[] = {
        {"sent", "s3cret-Pa55", true, true, false},
        {"failed", "wrong", true, false, true},
        {"cancelled before sending", "s3cret-Pa55", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written for each case because the password decides whether the server accepts the login.
        writeInstall(QStringLiteral("starttls"), QString::fromLatin1(c.password));
        sendConfirmed = c.confirmed;
        DesignInWindow::Control<FillListView>(*window, "SeznamVyplni")->setFocus();
        ASSERT_EQ(QApplication::focusWidget(),
                  DesignInWindow::Control<FillListView>(*window, "SeznamVyplni"));
        // The tool button that stands for the action, so that the command starts with a real mouse
        // click and not with trigger().
        QWidget *button = DesignInWindow::Control<QToolBar>(*window, "ToolBar1")
                              ->widgetForAction(DesignInWindow::Control<QAction>(*window, "Odeslatpoptvku1"));
        ASSERT_TRUE(button);
        runInquiry([button] { QTest::mouseClick(button, Qt::LeftButton); });
        EXPECT_EQ(success.seen, c.sent);
        EXPECT_EQ(error.seen, c.failed) << error.text.toStdString();
        // The focus can return to the main window only after the last modal window has closed, and
        // the events that bring it back may still be queued.
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), DesignInWindow::Control<FillListView>(*window, "SeznamVyplni"))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : std::string("no focus"));
        ++pollGeneration;
    }
}

TEST_F(InquiryFlowTest, UnsavedDesignIsRefused)
{
    ASSERT_TRUE(server.start());
    prepare();
    writeInstall();
    // Must follow prepare(), which insists on a design without changes.
    DesignInWindow::MakeChanged(*window);
    ModalAnswer::SeenBox check;
    // runInquiry() knows only its own captions; without this extra poller nobody would close the
    // notice and the command would stay blocked in it.
    AnswerBox(QStringLiteral("Kontrola před výstupem"), &check);
    runInquiry();
    EXPECT_TRUE(check.seen);
    EXPECT_EQ(check.text, QStringLiteral("Nejdříve uložte Váš návrh do souboru!"));
    EXPECT_FALSE(success.seen);
    EXPECT_FALSE(error.seen);
    EXPECT_EQ(server.messageCount(), 0);
    // No PDF either: the refusal comes before the report is made.
    EXPECT_FALSE(QFile::exists(pdf()));
}

// Needs the customer check as well: the dialog appears, is left unchanged, the inquiry goes.
TEST_F(InquiryFlowTest, DefaultCustomerIsAskedForAndStillSent)
{
    ASSERT_TRUE(server.start());
    prepare();
    writeInstall();
    ::Setup.Customer = {
        QStringLiteral("???"),    QStringLiteral("Ulice?"),           QStringLiteral("Město"),
        QStringLiteral("??? ??"), QStringLiteral("+??? ??? ??? ???"), QStringLiteral("???@???.??")};
    bool customerDialog = false;
    // The notice first (any box but ours), then the customer dialog, closed unchanged.
    WhenModal(
        [](QWidget *w) {
            // Leaves out the two captions runInquiry() waits for. Otherwise this poller could
            // click the result away before it was recorded.
            return qobject_cast<QMessageBox *>(w) && w->windowTitle() != u"Odeslání poptávky"
                   && w->windowTitle() != u"Kalvenor Designer";
        },
        [](QWidget *w) { qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click(); });
    WhenModal([](QWidget *w) { return w->windowTitle() == u"Zákazník"; },
              [&customerDialog](QWidget *w) {
                  customerDialog = true;
                  // Closing the dialog this way leaves the customer as it was and does not stop
                  // the inquiry, so the question marks reach the envelope and the sender's name.
                  qobject_cast<QDialog *>(w)->reject();
              });
    runInquiry();
    EXPECT_TRUE(customerDialog);
    ASSERT_TRUE(success.seen) << error.text.toStdString();
    ASSERT_EQ(server.messageCount(), 1);
    EXPECT_EQ(server.envelope(1).value(u"mail_from").toString(), QStringLiteral("???@???.??"));
    const QJsonObject m = SmtpTestServer::Parse(server.messagePath(1));
    EXPECT_EQ(m.value(u"from").toArray().at(0).toArray().at(0).toString(), QStringLiteral("???"));
}

TEST_F(InquiryFlowTest, RefusedLoginShowsTheErrorAndKeepsThePdf)
{
    ASSERT_TRUE(server.start());
    prepare();
    writeInstall(QStringLiteral("starttls"), QStringLiteral("wrong-password"));
    runInquiry();
    ASSERT_TRUE(error.seen);
    // 535 is the SMTP reply to a failed login; the user sees the server's code, but the password
    // must not appear in the text.
    EXPECT_TRUE(error.text.contains(u"535")) << error.text.toStdString();
    EXPECT_FALSE(error.text.contains(u"wrong-password"));
    EXPECT_FALSE(success.seen);
    // The report is made before the connection is tried, so a failed sending leaves it on disk.
    EXPECT_TRUE(QFile::exists(pdf()));
    EXPECT_EQ(server.messageCount(), 0);
}

// The progress window on its own: it names the step, and "Zrušit" ends a hanging attempt.
class InquiryProgressTest : public ::testing::Test
{
protected:
    // This fixture has no main window to close, but its pollers hold references to a test's locals
    // and have to be retired all the same.
    void TearDown() override { ++pollGeneration; }

    SmtpOptions options(int timeout) const
    {
        SmtpOptions o;
        o.Port = server.port();
        o.TimeoutSeconds = timeout;
        o.CaFile = SmtpTestServer::CertificateFolder() + QStringLiteral("/ca.pem");
        return o;
    }

    // Blocks until the attempt ends. The tests below tell three endings apart: true when the mail
    // was sent, false when the user cancelled, and a KalvenorError when the sending failed.
    bool send(const SmtpOptions &o)
    {
        return SendMailWithProgress(nullptr, {QStringLiteral("Jan"), QStringLiteral("jan@example.cz")},
                                    {QStringLiteral("ALDERMONT Kalvenor Designer"), Inquiry},
                                    QStringLiteral("Kalvenor Pre-order"), QStringLiteral("x"), {},
                                    QStringLiteral("127.0.0.1"), QStringLiteral("inquiry@aldermont.test"),
                                    QStringLiteral("s3cret-Pa55"), o);
    }

    SmtpTestServer server;
};

TEST_F(InquiryProgressTest, CancelEndsTheAttempt)
{
    ASSERT_TRUE(server.start(QStringLiteral("silent"), QString()));
    QString label;
    bool modal = false;
    // Armed before send(), which does not return while the window is open. The label is read
    // before the click, since "Zrušit" ends the attempt and the window with it.
    WhenModal(IsProgressWindow, [&](QWidget *w) {
        modal = w->isModal();
        label = w->findChild<QLabel *>()->text();
        for (QPushButton *b : w->findChildren<QPushButton *>()) {
            if (b->text() == u"Zrušit")
                b->click();
        }
    });
    QElapsedTimer clock;
    clock.start();
    // The timeout is 60 s and the limit below 10 s, so an attempt that ends in time was ended by
    // the button and not by the timeout.
    EXPECT_FALSE(send(options(60)));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(modal);
    EXPECT_EQ(label, QStringLiteral("Připojování k serveru 127.0.0.1…"));
    EXPECT_EQ(server.messageCount(), 0);
    EXPECT_TRUE(ModalAnswer::NoModalOpen());
}

TEST_F(InquiryProgressTest, SuccessAndFailureComeBackToTheCaller)
{
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(send(options(10)));
    EXPECT_EQ(server.messageCount(), 1);
    server.stop();
    // With the server stopped the failure arrives as an exception, not as false, which would look
    // like a cancel. The progress window must be gone on this way out too.
    EXPECT_THROW(send(options(2)), KalvenorError);
    EXPECT_TRUE(ModalAnswer::NoModalOpen());
}

} // namespace
