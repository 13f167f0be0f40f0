#include "app/output/ImageWriterPool.h"

#include "platform/Bitmap.h"

#include <QThread>
#include <limits>

namespace {

// Enough pictures per thread to keep every worker busy while the caller draws the next one.
constexpr int PendingPerThread = 4;

} // namespace

TImageWriterPool::TImageWriterPool()
    : fMaxPending(static_cast<std::size_t>(std::max(1, QThread::idealThreadCount()) * PendingPerThread))
    , fFirstFailure(std::make_shared<std::atomic<int>>(std::numeric_limits<int>::max()))
{
    fThreads.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

TImageWriterPool::~TImageWriterPool()
{
    WaitForAll();
}

void TImageWriterPool::Run(std::function<void()> Work, std::function<void()> Done)
{
    ThrowIfFailed();
    while (fPending.size() >= fMaxPending)
        CompleteOldest();
    const int index = fNextIndex++;
    auto task = std::make_shared<std::packaged_task<void()>>(
        [work = std::move(Work), index, failure = fFirstFailure] {
            if (failure->load() < index)
                return;
            try {
                work();
            } catch (...) {
                int first = failure->load();
                while (index < first && !failure->compare_exchange_weak(first, index)) { }
                throw;
            }
        });
    fPending.push_back({index, task->get_future(), std::move(Done)});
    fThreads.start([task] { (*task)(); });
}

void TImageWriterPool::Write(std::unique_ptr<TBitmap> Picture, const QString& FileName)
{
    Run([picture = std::shared_ptr<TBitmap>(std::move(Picture)), FileName] {
        picture->SaveToFile(FileName);
    });
}

// A failed file stays among the pending ones until its failure is raised, so finishing raises it.
void TImageWriterPool::ThrowIfFailed()
{
    if (fFailure || fFirstFailure->load() != std::numeric_limits<int>::max())
        Finish();
}

void TImageWriterPool::CompleteOldest()
{
    TJob job = std::move(fPending.front());
    fPending.pop_front();
    try {
        job.Finished.get();
    } catch (...) {
        fFailure = std::current_exception();
        if (job.Done)
            job.Done();
        WaitForAll();
        throw;
    }
    if (job.Done)
        job.Done();
}

void TImageWriterPool::Finish()
{
    while (!fPending.empty())
        CompleteOldest();
    if (fFailure)
        std::rethrow_exception(fFailure);
}

void TImageWriterPool::WaitForAll() noexcept
{
    // Later files come after the failure being reported, so their own failures are dropped.
    for (TJob& job : fPending) {
        job.Finished.wait();
        if (job.Done)
            job.Done();
    }
    fPending.clear();
}
