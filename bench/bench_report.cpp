// Speed of the PDF report as the inquiry makes it: MakeReport(1) on a saved design of sixteen
// fills (parameters, both bitmaps written, the report file read, the page laid out, the PDF
// written with its document information), against a plain QPdfWriter page with the same
// pictures and texts written straight to a file, in the same run; and where the time goes:
// the fill table picture and the page painted into a PDF in memory.
//
// Run (Release build, one core):
//   taskset -c 2 ./bench_report --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include "app/FillListView.h"
#include "app/KalvenorApplication.h"
#include "app/TMain.h"
#include "core/Config.h"
#include "output/FillTablePicture.h"
#include "output/TRvProject.h"
#include "output/TRvRenderPDF.h"
#include "core/DesignFile.h"
#include "output/ReportPage.h"
#include "widgets/Fonts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Fills = 16;

// A program folder with a colour list, the shipped report file and a saved design.
struct ReportSetting
{
    QTemporaryDir dir;
    std::unique_ptr<TMain> window;

    ReportSetting()
    {
        QByteArray colours;
        for (int i = 0; i < 40; ++i)
            colours += "PANTONE " + QByteArray::number(100 + i) + " C\t" + QByteArray::number(i * 6) + '\t'
                       + QByteArray::number(255 - i * 5) + '\t' + QByteArray::number(i * 3) + "\r\n";
        write(QStringLiteral("pantone.txt"), colours);
        QDir(dir.path()).mkpath(QStringLiteral("DATA/vzory"));
        QFile::copy(QStringLiteral(KALVENOR_REPORT_FILE), dir.filePath(QStringLiteral("kalvenor.rav")));

        window = std::make_unique<TMain>(dir.filePath(QStringLiteral("kalvenor-designer")));
        const QString design = dir.filePath(QStringLiteral("vzorek.KVA"));
        DesignRecord saved{5, {}};
        for (int i = 0; i < Fills; ++i)
            saved.Rows.append(Fill{QStringLiteral("VÝPLŇ %1").arg(i + 1),
                                   i % 3 ? 1 : 0,
                                   {QString::number(i), QStringLiteral("10"), QStringLiteral("ZRNO 2 JEMNE"),
                                    QStringLiteral("0")}});
        DesignFile::Write(design, saved);
        QImage picture(400, 400, QImage::Format_RGB888);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                picture.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 3) % 256, (x ^ y) % 256));
        picture.save(dir.filePath(QStringLiteral("vzorek.BMP")), "BMP");
        // Opened as the user opens a saved design: unchanged, the current file.
        window->SetFileCaption(window->KvrLoad(design));
        Setup.Customer = TCustomer{QStringLiteral("Žluťoučký kůň s.r.o."),
                                   QStringLiteral("Úzká 5"),
                                   QStringLiteral("Plzeň"),
                                   QStringLiteral("301 00"),
                                   QStringLiteral("+420 777 123 456"),
                                   QStringLiteral("kun@example.cz")};
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
};

ReportSetting &Setting()
{
    static ReportSetting setting;
    return setting;
}

void BM_MakeReportPdf(benchmark::State &state)
{
    ReportSetting &setting = Setting();
    const QString pdf = setting.dir.filePath(QStringLiteral("ALDERMONT Kalvenor Designer.pdf"));
    for (auto _ : state) {
        setting.window->MakeReport(1);
        benchmark::DoNotOptimize(QFile::exists(pdf));
    }
    state.counters["pdf_bytes"] = double(QFileInfo(pdf).size());
}
BENCHMARK(BM_MakeReportPdf)->Unit(benchmark::kMillisecond);

// The baseline: the same page's pictures, texts and lines painted with plain QPainter calls on a
// QPdfWriter that writes its file directly, as a program without any of our file handling would.
void BM_PlainPdfPage(benchmark::State &state)
{
    ReportSetting &setting = Setting();
    setting.window->MakeReport(1);
    const PreparedReport report =
        setting.window->findChild<TRvProject *>(QStringLiteral("RvProject"))->Prepare();
    const QString pdf = setting.dir.filePath(QStringLiteral("plain.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        writer.setPageLayout(report.pageLayout);
        writer.setTitle(QStringLiteral("Kalvenor pre-order"));
        writer.setCreator(QStringLiteral("Aldermont ()"));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::LosslessImageRendering, true);
        const qreal scale = writer.resolution() / 25.4;
        for (const PreparedItem &ready : report.items) {
            const ReportItem &item = ready.item;
            const QRectF box(item.x * scale, item.y * scale, item.width * scale, item.height * scale);
            if (item.kind == ReportItem::Kind::Text) {
                QFont font = Fonts::Calibri(12);
                font.setPointSizeF(item.font.size);
                font.setBold(item.font.bold);
                painter.setFont(font);
                painter.drawText(QPointF(box.left(), box.top() + font.pointSizeF() / 72 * 600), ready.text);
            } else if (item.kind == ReportItem::Kind::Image) {
                const QSizeF size =
                    QSizeF(ready.image.size()).scaled(QSizeF(item.width, item.height), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(box.topLeft(), size * scale), ready.image);
            } else if (item.kind == ReportItem::Kind::Line) {
                painter.drawLine(box.topLeft(), QPointF(item.width * scale, item.height * scale));
            } else {
                painter.drawRect(box);
            }
        }
        painter.end();
    }
    state.counters["pdf_bytes"] = double(QFileInfo(pdf).size());
}
BENCHMARK(BM_PlainPdfPage)->Unit(benchmark::kMillisecond);

void BM_FillTablePicture(benchmark::State &state)
{
    QList<Fill> rows;
    for (int i = 0; i < Fills; ++i)
        rows.append({QStringLiteral("VÝPLŇ %1").arg(i + 1),
                     1,
                     {QString::number(i), QStringLiteral("10"), QStringLiteral("ZRNO 2 JEMNE"),
                      QStringLiteral("0")}});
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawFillTable(rows, 96));
}
BENCHMARK(BM_FillTablePicture)->Unit(benchmark::kMicrosecond);

// The page into a PDF in memory with its document information, nothing written to disk.
void BM_PdfInMemory(benchmark::State &state)
{
    ReportSetting &setting = Setting();
    setting.window->MakeReport(1); // the bitmaps and parameters of a real run
    const PreparedReport report =
        setting.window->findChild<TRvProject *>(QStringLiteral("RvProject"))->Prepare();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            setting.window->findChild<TRvRenderPDF *>(QStringLiteral("RvRenderPDF1"))->RenderToBytes(report));
}
BENCHMARK(BM_PdfInMemory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KalvenorApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Setting().window.reset();
    return 0;
}
