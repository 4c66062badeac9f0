/*
 * Draws design snapshots on pool threads and hands each finished picture to the owner at most
 * once. A draw stops the job before it, starts a new one and waits briefly; a picture that misses
 * the wait arrives later through a queued call that ends in the signal. The worker and the owner
 * share one job object, whose mutex and condition variable guard the result, while the latest-job
 * pointer and the delivered flag belong to the owner's thread and decide whether a late picture
 * still counts.
 */
#include "render/DesignRenderer.h"

#include "core/Pantone.h"
#include "util/KalvenorError.h"
#include "util/NumberText.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

std::atomic<int> g_waitBudget{25};

} // namespace

DesignSnapshot DesignSnapshot::Of(QSize size, QImage::Format format, ColorValue baseColor,
                                  const QList<Fill> &fills, const FillSeeds &seeds, const QString &dataPath)
{
    DesignSnapshot design;
    design.size = size;
    design.format = format;
    design.baseColor = baseColor;
    design.fills = fills;
    design.seeds = seeds;
    design.dataPath = dataPath;
    design.colors.reserve(fills.size());
    for (const Fill &fill : fills) {
        const std::optional<qint32> index = fill.Values().PantoneIndex;
        // A row without an index still gets an entry, so that colors[i] keeps belonging to
        // fills[i]; the composer leaves such a row out, so the 0 is never painted.
        design.colors.append(index ? GetPantoneColor(*index) : ColorValue(0));
    }
    return design;
}

struct DesignRenderer::Job
{
    DesignSnapshot design;
    quint64 request = 0;
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable doneChanged;
    // Stays false for a stopped drawing, so only a complete one ends a wait.
    bool done = false;
    bool delivered = false; // touched on the owner's thread only
    DrawnDesign result;
};

DesignRenderer::DesignRenderer(QObject *parent)
    : QObject(parent)
{
    // One drawing at a time, and one being stopped.
    m_threads.setMaxThreadCount(2);
}

DesignRenderer::~DesignRenderer()
{
    // Earlier jobs were already told to stop when draw() replaced them.
    if (m_latest)
        m_latest->cancel = true;
    m_threads.waitForDone();
}

void DesignRenderer::SetWaitBudget(int milliseconds)
{
    // A negative budget becomes 0: draw() then returns a picture only if it is done by the first
    // check.
    g_waitBudget = std::max(milliseconds, 0);
}

int DesignRenderer::WaitBudget()
{
    return g_waitBudget.load();
}

bool DesignRenderer::Compose(const DesignSnapshot &design, QImage &picture, QString &error,
                             const std::atomic<bool> *cancel)
{
    picture = QImage(design.size, design.format);
    try {
        const std::atomic<bool> never{false};
        return ComposeDesign(picture, design.baseColor, design.fills, design.dataPath, design.seeds,
                             design.colors, cancel ? *cancel : never);
    } catch (const KalvenorError &failure) {
        error = failure.message();
    } catch (const std::bad_alloc &) {
        error = QStringLiteral("Na vykreslení vzorku není dost paměti.");
    }
    // A failure counts as complete, so its message and the fills drawn so far are delivered; false
    // means cancelled only.
    return true;
}

std::optional<DrawnDesign> DesignRenderer::draw(const DesignSnapshot &design)
{
    if (m_latest)
        m_latest->cancel = true;
    auto job = std::make_shared<Job>();
    job->design = design;
    job->request = ++m_requests;
    m_latest = job;
    QPointer<DesignRenderer> self(this);
    m_threads.start([job, self] {
        QImage picture;
        QString error;
        const bool complete = Compose(job->design, picture, error, &job->cancel);
        {
            const std::lock_guard lock(job->mutex);
            job->result = DrawnDesign{std::move(picture), std::move(error), job->request};
            // Set under the mutex, so that a waiter cannot miss the change between its check and
            // its sleep.
            job->done = complete;
        }
        job->doneChanged.notify_all();
        // Queued even when draw() returns the picture itself; deliver() then finds the job
        // delivered and drops it.
        if (complete && self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, job] {
                    if (self)
                        self->deliver(job);
                },
                Qt::QueuedConnection);
    });
    std::unique_lock lock(job->mutex);
    // With a budget of 25, a drawing done after 10 ms is returned here, one needing 60 ms comes by
    // signal.
    if (!job->doneChanged.wait_for(lock, std::chrono::milliseconds(WaitBudget()), [&] { return job->done; }))
        return std::nullopt;
    job->delivered = true;
    return job->result;
}

std::optional<DrawnDesign> DesignRenderer::finish()
{
    const std::shared_ptr<Job> job = m_latest;
    if (!job || job->delivered)
        return std::nullopt;
    std::unique_lock lock(job->mutex);
    // Needs no timeout: the latest job is cancelled only by draw() or the destructor.
    job->doneChanged.wait(lock, [&] { return job->done; });
    job->delivered = true;
    return job->result;
}

bool DesignRenderer::drawing() const
{
    return m_latest && !m_latest->delivered;
}

void DesignRenderer::deliver(const std::shared_ptr<Job> &job)
{
    // A drawing superseded, or already handed over by draw() or finish(), is not shown.
    if (job != m_latest || job->delivered)
        return;
    job->delivered = true;
    emit pictureDrawn(job->result);
}
