#include "platform/Clipboard.h"

#include "platform/Bitmap.h"

#include <QClipboard>
#include <QGuiApplication>

bool CopyBitmapToClipboard(const TBitmap& bitmap)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    clipboard->setImage(bitmap.Image());
    return true;
}
