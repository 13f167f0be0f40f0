#include "chart/CursorService.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <vector>

// The override wins over every control's cursor and there is at most one of it on Qt's stack, so
// that the default code always gives the controls their own cursors back.
TEST(CursorServiceTest, OneProcessWideOverride)
{
    SetGlobalCursor(0);
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    struct TCase
    {
        std::int16_t code;
        Qt::CursorShape shape;
    };
    const std::vector<TCase> cases = {
        {-22, Qt::SizeAllCursor},
        {-14, Qt::SplitHCursor},
        {-14, Qt::SplitHCursor},
        {-6, Qt::SizeBDiagCursor},
        {-8, Qt::SizeFDiagCursor},
        {-21, Qt::PointingHandCursor},
        {-3, Qt::ArrowCursor},
    };
    for (const TCase& c : cases) {
        SetGlobalCursor(c.code);
        EXPECT_EQ(GlobalCursor(), c.code);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), c.shape) << c.code;
    }
    SetGlobalCursor(0);
    EXPECT_EQ(GlobalCursor(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    SetGlobalCursor(0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
