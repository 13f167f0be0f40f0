#include "app/output/ImageWriterPool.h"
#include "platform/Bitmap.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TBitmap> Picture(TAlphaColor colour)
{
    auto picture = std::make_unique<TBitmap>(16, 8);
    picture->Clear(colour);
    return picture;
}

TEST(ImageWriterPool, WritesEveryPictureWithItsPixels)
{
    QTemporaryDir dir;
    {
        TImageWriterPool writer;
        for (int i = 0; i < 40; ++i)
            writer.Write(Picture(0xFF000000u | static_cast<TAlphaColor>(i * 5)),
                dir.filePath(QString::number(i) + ".png"));
        writer.Finish();
    }
    for (int i = 0; i < 40; ++i) {
        const QImage image(dir.filePath(QString::number(i) + ".png"));
        ASSERT_EQ(image.size(), QSize(16, 8)) << i;
        EXPECT_EQ(image.pixel(15, 7), 0xFF000000u | static_cast<QRgb>(i * 5)) << i;
    }
}

TEST(ImageWriterPool, TheFirstFailureInOrderIsRaised)
{
    QTemporaryDir dir;
    TImageWriterPool writer;
    std::string error;
    try {
        for (int i = 0; i < 30; ++i) {
            // Pictures 7 and 23 go into folders that do not exist.
            const QString folder = i == 7 ? "missing-a/" : i == 23 ? "missing-b/" : "";
            writer.Write(Picture(0xFF102030), dir.filePath(folder + QString::number(i) + ".png"));
        }
        writer.Finish();
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("missing-a/7.png"), std::string::npos) << error;
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QString::number(i) + ".png"))) << i;
}

// Once a file has failed, nothing more is queued: the caller learns of the failure at its next
// step, and files queued after the failed one that had not started are not written. The failing
// file is held until the files in flight beside it are queued, so that the failure cannot come
// before them at any load; every wait has a deadline, so that a pool that hangs fails the test.
TEST(ImageWriterPool, AFailureStopsFurtherWork)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    TImageWriterPool writer;
    std::promise<void> queue;
    std::shared_future<void> queued = queue.get_future().share();
    writer.Run([queued, deadline] {
        if (queued.wait_until(deadline) != std::future_status::ready)
            throw std::runtime_error("the other files were never queued");
        throw std::runtime_error("first failed");
    });
    // Files in flight beside the failing one.
    for (int i = 0; i < 3; ++i)
        writer.Run([queued, deadline] { queued.wait_until(deadline); });
    queue.set_value();
    std::string error;
    while (error.empty() && std::chrono::steady_clock::now() < deadline) {
        try {
            writer.ThrowIfFailed();
            QThread::msleep(1);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    EXPECT_EQ(error, "first failed");
    bool queuedAfter = false;
    EXPECT_THROW(writer.Run([&queuedAfter] { queuedAfter = true; }), std::runtime_error);
    EXPECT_THROW(writer.Finish(), std::runtime_error);
    EXPECT_FALSE(queuedAfter);
}

} // namespace
