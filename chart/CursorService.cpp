#include "chart/CursorService.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

std::int16_t OverrideCursor = 0;

Qt::CursorShape ShapeOf(std::int16_t code)
{
    switch (code) {
    case -14:
        return Qt::SplitHCursor;
    case -6:
        return Qt::SizeBDiagCursor;
    case -8:
        return Qt::SizeFDiagCursor;
    case -21:
        return Qt::PointingHandCursor;
    case -22:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

// Qt keeps a stack of override cursors; this module holds at most one entry on it, replacing that
// entry when the code changes and removing it for the default cursor, so that a long hover over
// tools never piles entries up and one restore always gives the controls their cursors back.
void SetGlobalCursor(std::int16_t ACursor)
{
    if (ACursor == OverrideCursor)
        return;
    if (ACursor == 0)
        QGuiApplication::restoreOverrideCursor();
    else if (OverrideCursor == 0)
        QGuiApplication::setOverrideCursor(QCursor(ShapeOf(ACursor)));
    else
        QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(ACursor)));
    OverrideCursor = ACursor;
}

std::int16_t GlobalCursor()
{
    return OverrideCursor;
}
