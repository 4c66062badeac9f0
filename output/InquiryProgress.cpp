/*
 * Runs the blocking mail send on a worker thread while a modal dialog keeps the caller's event
 * loop turning. The two sides share one atomic flag: the dialog sets it, and the send gets it
 * through its options. Whatever the worker tells the dialog, including the final close, is queued
 * to the dialog's thread, so widgets are touched there alone. The outcome is read only after the
 * join, which is why it needs no lock.
 */
#include "output/InquiryProgress.h"

#include "widgets/DialogParts.h"
#include "widgets/Screens.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <atomic>
#include <exception>
#include <thread>

namespace {

QString stepText(SmtpOptions::Step step, const QString &host)
{
    switch (step) {
    case SmtpOptions::Step::Connecting:
        return QStringLiteral("Připojování k serveru %1…").arg(host);
    case SmtpOptions::Step::SigningIn:
        return QStringLiteral("Přihlašování k serveru %1…").arg(host);
    case SmtpOptions::Step::Sending:
        return QStringLiteral("Odesílání poptávky…");
    }
    return QString();
}

// The window stays until the attempt has ended: Esc and the close box count as "Zrušit".
class ProgressWindow : public QDialog
{
public:
    // The flag is borrowed, so it must outlive the window.
    ProgressWindow(QWidget *parent, std::atomic<bool> *cancel)
        : QDialog(parent),
          m_cancel(cancel)
    {
        setWindowTitle(QStringLiteral("Odesílání poptávky"));
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                       | Qt::CustomizeWindowHint);
        setModal(true);
        setFixedSize(360, 100);
        Label = new QLabel(this);
        Label->setGeometry(16, 16, 328, 32);
        Label->setWordWrap(true);
        Cancel = DialogParts::MakeButton(this, QStringLiteral("Zrušit"), QRect(272, 60, 75, 25));
        connect(Cancel, &QPushButton::clicked, this, [this] { requestCancel(); });
    }

    // QDialog sends Esc and a close request here. Since the base is not called, exec() keeps
    // running until finish() calls done() itself.
    void reject() override { requestCancel(); }
    void finish() { QDialog::done(QDialog::Accepted); }

    QLabel *Label = nullptr;
    QPushButton *Cancel = nullptr;

private:
    void requestCancel()
    {
        // exchange gives back the earlier value, so a second request changes nothing.
        if (m_cancel->exchange(true))
            return;
        Label->setText(QStringLiteral("Odesílání se ukončuje…"));
        Cancel->setEnabled(false);
    }

    std::atomic<bool> *m_cancel;
};

} // namespace

bool SendMailWithProgress(QWidget *parent, const QStringList &Sender, const QStringList &Recipient,
                          const QString &Subject, const QString &Body, const QStringList &Attachments,
                          const QString &Host, const QString &UserName, const QString &Password,
                          SmtpOptions Options)
{
    std::atomic<bool> cancel{false};
    ProgressWindow window(parent, &cancel);
    window.Label->setText(stepText(SmtpOptions::Step::Connecting, Host));
    CentreOnScreen(&window);

    QPointer<ProgressWindow> guard(&window);
    Options.Cancel = &cancel;
    Options.Progress = [guard, Host, &cancel](SmtpOptions::Step step) {
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, step, Host, &cancel] {
                // Tested when the queued call runs, not when it is posted: a step already under
                // way to the window cannot overwrite the text about ending.
                if (guard && !cancel.load())
                    guard->Label->setText(stepText(step, Host));
            },
            Qt::QueuedConnection);
    };

    bool accepted = false;
    std::exception_ptr failure;
    // The worker only talks to the server; the window is told through queued calls, and the
    // worker is joined before anything it uses goes away.
    std::thread worker([&] {
        try {
            accepted =
                SendMail(Sender, Recipient, Subject, Body, Attachments, Host, UserName, Password, Options);
        } catch (const SendMailCancelled &) {
            accepted = false;
        } catch (...) {
            failure = std::current_exception();
        }
        // Posted after the catch blocks, so it is reached on failure too; without it exec() would
        // not return. If the worker ends before exec() starts, the call waits in the queue.
        QMetaObject::invokeMethod(
            &window, [&window] { window.finish(); }, Qt::QueuedConnection);
    });
    window.exec();
    // Destroying a thread that is still joinable would terminate the program.
    worker.join();

    // The flag comes before the failure, so an error raised while the user was ending the attempt
    // is dropped.
    if (cancel.load())
        return false;
    if (failure)
        std::rethrow_exception(failure);
    return accepted;
}
