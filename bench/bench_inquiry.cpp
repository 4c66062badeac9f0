// One inquiry over loopback: the message composed, sent over STARTTLS with login to aiosmtpd,
// and the server's answer, with a PDF of a typical size and a design file attached.
#include "output/SendMail.h"
#include "SmtpTestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_LoopbackInquiry(benchmark::State &state)
{
    SmtpTestServer server;
    if (!server.start()) {
        state.SkipWithError("the SMTP test server did not start");
        return;
    }
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("ALDERMONT Kalvenor Designer.pdf"));
    const QString design = folder.filePath(QStringLiteral("vzorek.KVA"));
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

    SmtpOptions options;
    options.Port = server.port();
    options.TimeoutSeconds = 30;
    options.CaFile = SmtpTestServer::CertificateFolder() + QStringLiteral("/ca.pem");
    const QString body =
        QStringLiteral("\r\n[ From ]\r\n  Zákazník\r\n  Úzká 5\r\n  301 00 Plzeň\r\n  123 456 789\r\n"
                       " \r\n[ Files ]\r\n");
    for (auto _ : state) {
        const bool sent = SendMail(
            {QStringLiteral("Zákazník"), QStringLiteral("zakaznik@example.cz")},
            {QStringLiteral("ALDERMONT Kalvenor Designer"), QStringLiteral("poptavky@aldermont.test")},
            QStringLiteral("Kalvenor Pre-order"), body, {pdf, design}, QStringLiteral("127.0.0.1"),
            QStringLiteral("inquiry@aldermont.test"), QStringLiteral("s3cret-Pa55"), options);
        benchmark::DoNotOptimize(sent);
    }
}
BENCHMARK(BM_LoopbackInquiry)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
