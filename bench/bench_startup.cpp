// Start-up: exec to the first frame painted, of the program and, in the same run, of an
// empty main window built the same way; and the resident memory at that frame and after a
// moment of idling. Run it on a display (Xvfb); without DISPLAY the offscreen platform is used.
#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <chrono>

#include <benchmark/benchmark.h>

namespace {

const QString BenchDir = QStringLiteral(KALVENOR_BENCH_DIR);
const QString StageDir = QStringLiteral(KALVENOR_STAGE_DIR);

void Start(benchmark::State &state, const QString &program, const QStringList &arguments,
           const QString &preload = QString())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!preload.isEmpty())
        environment.insert(QStringLiteral("LD_PRELOAD"), preload);
    if (!environment.contains(QStringLiteral("DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    double frameKilobytes = 0;
    double idleKilobytes = 0;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        const auto started = std::chrono::steady_clock::now().time_since_epoch();
        process.start(BenchDir + QLatin1Char('/') + program, arguments);
        if (!process.waitForFinished(60'000) || process.exitCode() != 0) {
            state.SkipWithError("the program did not reach its first frame");
            return;
        }
        // The program notes its first frame on the same monotonic clock: the time counted is
        // from the start to that frame, not to the end of the process.
        const QList<QByteArray> figures = process.readAllStandardOutput().simplified().split(' ');
        if (figures.size() != 3) {
            state.SkipWithError("the program did not say when its first frame was painted");
            return;
        }
        const auto frame = std::chrono::nanoseconds(figures[0].toLongLong());
        state.SetIterationTime(std::chrono::duration<double>(frame - started).count());
        frameKilobytes = figures[1].toDouble();
        idleKilobytes = figures[2].toDouble();
    }
    state.counters["RSS_MB"] = frameKilobytes / 1024;
    state.counters["RSS_idle_MB"] = idleKilobytes / 1024;
}

void BM_StartEmptyWindow(benchmark::State &state)
{
    Start(state, QStringLiteral("startup_empty"), {});
}

void BM_StartEmptyProgramWindow(benchmark::State &state)
{
    Start(state, QStringLiteral("startup_empty_app"), {});
}

void BM_StartProgram(benchmark::State &state)
{
    Start(state, QStringLiteral("startup_program"), {StageDir});
}

// The program as it was when it linked the mail and TLS libraries: the same start with them
// mapped first.
void BM_StartProgramMappingMail(benchmark::State &state)
{
    Start(state, QStringLiteral("startup_program"), {StageDir},
          QStringLiteral("libvmime.so.1 libgnutls.so.30"));
}

// Each a process started afresh, so the repetitions give the spread.
void Repeated(benchmark::internal::Benchmark *benchmark)
{
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly();
}

BENCHMARK(BM_StartEmptyWindow)->Apply(Repeated);
BENCHMARK(BM_StartEmptyProgramWindow)->Apply(Repeated);
BENCHMARK(BM_StartProgram)->Apply(Repeated);
BENCHMARK(BM_StartProgramMappingMail)->Apply(Repeated);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
