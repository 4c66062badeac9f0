// One inquiry over loopback: the message composed, sent over STARTTLS with login to aiosmtpd,
// and the server's answer, with a PDF of a typical size and a design file attached. In the same
// run, Python's smtplib sends the very bytes the server received from us to the same server, the
// same way (STARTTLS, login): the plain client an inquiry is measured against.
#include "output/SendMail.h"
#include "SmtpTestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString User = QStringLiteral("inquiry@aldermont.test");
const QString Password = QStringLiteral("s3cret-Pa55");
const QString CustomerAddress = QStringLiteral("zakaznik@example.cz");
const QString InquiryAddress = QStringLiteral("poptavky@aldermont.test");

// The server and the attachments, made once for both benchmarks.
struct Setting
{
    SmtpTestServer server;
    QTemporaryDir folder;
    QString pdf;
    QString design;
    SmtpOptions options;
    bool ready = false;

    Setting()
    {
        if (!server.start())
            return;
        pdf = folder.filePath(QStringLiteral("ALDERMONT Kalvenor Designer.pdf"));
        design = folder.filePath(QStringLiteral("vzorek.KVA"));
        QByteArray pdfBytes;
        for (int i = 0; i < 200 * 1024; ++i)
            pdfBytes.append(char((i * 131) >> 3));
        QFile p(pdf);
        p.open(QIODevice::WriteOnly);
        p.write(pdfBytes);
        p.close();
        QFile d(design);
        d.open(QIODevice::WriteOnly);
        d.write("KVR$DSN\r\n3\r\n");
        d.close();
        options.Port = server.port();
        options.TimeoutSeconds = 30;
        options.CaFile = SmtpTestServer::CertificateFolder() + QStringLiteral("/ca.pem");
        ready = true;
    }

    bool send() const
    {
        const QString body =
            QStringLiteral("\r\n[ From ]\r\n  Zákazník\r\n  Úzká 5\r\n  301 00 Plzeň\r\n  123 456 789\r\n"
                           " \r\n[ Files ]\r\n");
        return SendMail({QStringLiteral("Zákazník"), CustomerAddress},
                        {QStringLiteral("ALDERMONT Kalvenor Designer"), InquiryAddress},
                        QStringLiteral("Kalvenor Pre-order"), body, {pdf, design},
                        QStringLiteral("127.0.0.1"), User, Password, options);
    }
};

Setting &setting()
{
    static Setting s;
    return s;
}

void BM_LoopbackInquiry(benchmark::State &state)
{
    const Setting &s = setting();
    if (!s.ready) {
        state.SkipWithError("the SMTP test server did not start");
        return;
    }
    for (auto _ : state) {
        const bool sent = s.send();
        benchmark::DoNotOptimize(sent);
    }
}
BENCHMARK(BM_LoopbackInquiry)->Unit(benchmark::kMillisecond)->UseRealTime();

// Python's smtplib, one session per iteration, timed by the client itself (its own clock
// around connect, STARTTLS, login, the message and QUIT), so that the pipe to it is not counted.
void BM_SmtplibSameBytes(benchmark::State &state)
{
    Setting &s = setting();
    if (!s.ready || !s.send() || s.server.messageCount() < 1) {
        state.SkipWithError("the SMTP test server did not take an inquiry");
        return;
    }
    const QString message = s.server.messagePath(s.server.messageCount());
    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KALVENOR_SMTP_TEST_SERVER), QStringLiteral("client"),
                  QStringLiteral("--port"), QString::number(s.options.Port), QStringLiteral("--ca"),
                  s.options.CaFile, QStringLiteral("--user"), User, QStringLiteral("--password"), Password,
                  QStringLiteral("--sender"), CustomerAddress, QStringLiteral("--recipient"), InquiryAddress,
                  message});
    if (!client.waitForStarted(10000)) {
        state.SkipWithError("python3 did not start");
        return;
    }
    for (auto _ : state) {
        client.write("send\n");
        client.waitForBytesWritten(10000);
        while (!client.canReadLine() && client.waitForReadyRead(30000)) {
        }
        bool ok = false;
        const double seconds = client.readLine().trimmed().toDouble(&ok);
        if (!ok) {
            state.SkipWithError("smtplib did not send the message");
            break;
        }
        state.SetIterationTime(seconds);
    }
    client.closeWriteChannel();
    client.waitForFinished(10000);
}
BENCHMARK(BM_SmtplibSameBytes)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
