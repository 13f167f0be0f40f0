#pragma once

#include <QString>
#include <QThreadPool>
#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>

class TBitmap;

// Writes files on worker threads while the caller goes on drawing the next ones. At most a few
// files wait at a time, so memory stays bounded. Failures come back in the order the files were
// handed in: the first failure in that order is raised, and files handed in after it that have not
// started yet are not written. Files already being written when a failure happens are finished.
class TImageWriterPool
{
public:
    TImageWriterPool();
    ~TImageWriterPool();
    TImageWriterPool(const TImageWriterPool&) = delete;
    TImageWriterPool& operator=(const TImageWriterPool&) = delete;

    // Queues Work, which writes one file and raises on failure. Once a file has failed, raises
    // that failure instead of queueing; may also first wait for the oldest file and raise its
    // failure. Done, when given, is called on the caller's thread once Work has ended (also when
    // it failed or was skipped), from a later call of this pool or its destruction.
    void Run(std::function<void()> Work, std::function<void()> Done = {});
    // Queues Picture for writing to FileName in the format its extension names.
    void Write(std::unique_ptr<TBitmap> Picture, const QString& FileName);
    // Raises the first failure if a file has failed already; returns at once otherwise.
    void ThrowIfFailed();
    // Waits until every queued file is written; raises the first failure, also again later.
    void Finish();

private:
    struct TJob
    {
        int Index;
        std::future<void> Finished;
        std::function<void()> Done;
    };

    // Waits for the oldest picture; on its failure waits for the rest and raises the failure.
    void CompleteOldest();
    void WaitForAll() noexcept;

    QThreadPool fThreads;
    std::deque<TJob> fPending;
    std::size_t fMaxPending;
    int fNextIndex = 0;
    std::shared_ptr<std::atomic<int>> fFirstFailure; // the index of the first failed file
    std::exception_ptr fFailure; // that failure, once raised
};
