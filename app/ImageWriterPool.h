#pragma once

#include <QString>
#include <QThreadPool>
#include <atomic>
#include <deque>
#include <exception>
#include <future>
#include <memory>

class TBitmap;

// Writes pictures into image files on worker threads while the caller goes on drawing the next
// ones. At most a few pictures wait at a time, so memory stays bounded. Failures come back in the
// order the pictures were handed in: the first failure in that order is raised, and pictures handed
// in after it that have not started yet are not written.
class TImageWriterPool
{
public:
    TImageWriterPool();
    ~TImageWriterPool();
    TImageWriterPool(const TImageWriterPool&) = delete;
    TImageWriterPool& operator=(const TImageWriterPool&) = delete;

    // Queues Picture for writing to FileName; may first wait for the oldest picture and raise its
    // failure.
    void Write(std::unique_ptr<TBitmap> Picture, const QString& FileName);
    // Waits until every queued picture is written; raises the first failure.
    void Finish();

private:
    struct TJob
    {
        int Index;
        std::future<void> Done;
    };

    // Waits for the oldest picture; on its failure waits for the rest and raises the failure.
    void CompleteOldest();
    void WaitForAll() noexcept;

    QThreadPool fThreads;
    std::deque<TJob> fPending;
    std::size_t fMaxPending;
    int fNextIndex = 0;
    std::shared_ptr<std::atomic<int>> fFirstFailure;
};
