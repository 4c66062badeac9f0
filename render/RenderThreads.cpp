#include "render/RenderThreads.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace GrainRender {

namespace {

// Below this, handing out the bands costs more than it saves.
constexpr int DefaultParallelFrom = 32 * 1024;

std::atomic<int> g_threads{0};
std::atomic<int> g_parallelFrom{DefaultParallelFrom};

// A pool of its own: the drawing may itself run on a pool thread (the window's redraw does),
// and helpers must never wait for threads that are waiting for them.
QThreadPool &Helpers()
{
    static QThreadPool pool;
    return pool;
}

struct Shared
{
    explicit Shared(int items, const std::function<void(int)> &itemWork)
        : count(items),
          work(itemWork)
    {}

    // Takes items until none are left.
    void run()
    {
        for (;;) {
            const int item = next.fetch_add(1);
            if (item >= count)
                return;
            try {
                if (!failed.load(std::memory_order_relaxed))
                    work(item);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                failed = true;
            }
            if (done.fetch_add(1) + 1 == count) {
                const std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    }

    const int count;
    // Only called while items are left, and the caller waits for all of them: the reference
    // stays valid for every call.
    const std::function<void(int)> &work;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable finished;
    std::exception_ptr failure;
};

} // namespace

int RenderThreads()
{
    const int chosen = g_threads.load(std::memory_order_relaxed);
    if (chosen > 0)
        return chosen;
    return std::clamp(QThread::idealThreadCount(), 1, MaxRenderThreads);
}

void UseRenderThreads(int threads, int parallelFromGrains)
{
    g_threads = std::clamp(threads, 0, MaxRenderThreads);
    g_parallelFrom = parallelFromGrains < 0 ? DefaultParallelFrom : parallelFromGrains;
}

int ParallelFromGrains()
{
    return g_parallelFrom.load(std::memory_order_relaxed);
}

void ParallelFor(int count, const std::function<void(int)> &work)
{
    const int helpers = std::min(RenderThreads(), count) - 1;
    if (helpers <= 0) {
        for (int item = 0; item < count; ++item)
            work(item);
        return;
    }
    QThreadPool &pool = Helpers();
    if (pool.maxThreadCount() < helpers)
        pool.setMaxThreadCount(std::max(helpers, MaxRenderThreads));
    const auto shared = std::make_shared<Shared>(count, work);
    for (int n = 0; n < helpers; ++n)
        pool.start([shared] { shared->run(); });
    shared->run();
    {
        std::unique_lock lock(shared->mutex);
        shared->finished.wait(lock, [&] { return shared->done.load() == count; });
    }
    if (shared->failure)
        std::rethrow_exception(shared->failure);
}

} // namespace GrainRender
