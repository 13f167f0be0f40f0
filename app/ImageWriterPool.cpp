/*
 * Runs picture writes on a thread pool with a bounded queue of futures, numbering each picture in
 * the order it is handed in. A shared atomic holds the lowest number that failed, so workers skip
 * later pictures, and the caller meets failures oldest first through CompleteOldest.
 */
#include "app/ImageWriterPool.h"

#include "platform/Bitmap.h"

#include <QThread>
#include <limits>

namespace {

// Enough pictures per thread to keep every worker busy while the caller draws the next one.
constexpr int PendingPerThread = 4;

} // namespace

// With 8 ideal threads up to 32 pictures may wait; the failure mark starts at the largest int,
// meaning none has failed.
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

void TImageWriterPool::Write(std::unique_ptr<TBitmap> Picture, const QString& FileName)
{
    while (fPending.size() >= fMaxPending)
        CompleteOldest();
    const int index = fNextIndex++;
    auto task = std::make_shared<std::packaged_task<void()>>(
        [picture = std::shared_ptr<TBitmap>(std::move(Picture)), FileName, index, failure = fFirstFailure] {
            if (failure->load() < index)
                return;
            try {
                picture->SaveToFile(FileName);
            } catch (...) {
                int first = failure->load();
                // Lowers the mark to this index unless a smaller one is already there; a failed
                // exchange reloads first, and the loop ends once first is at or below index.
                while (index < first && !failure->compare_exchange_weak(first, index)) { }
                throw;
            }
        });
    fPending.push_back({index, task->get_future()});
    fThreads.start([task] { (*task)(); });
}

void TImageWriterPool::CompleteOldest()
{
    TJob job = std::move(fPending.front());
    fPending.pop_front();
    try {
        job.Done.get();
    } catch (...) {
        WaitForAll();
        throw;
    }
}

void TImageWriterPool::Finish()
{
    while (!fPending.empty())
        CompleteOldest();
}

void TImageWriterPool::WaitForAll() noexcept
{
    // Later pictures come after the failure being reported, so their own failures are dropped.
    for (TJob& job : fPending)
        job.Done.wait();
    fPending.clear();
}
