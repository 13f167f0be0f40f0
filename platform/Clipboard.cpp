#include "platform/Clipboard.h"

#include "platform/Bitmap.h"
#include "platform/PngEncoder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

bool CopyBitmapToClipboard(const TBitmap& bitmap)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    // Programs that paste a PNG get the same file as "Save image as" writes; the others convert
    // the picture itself.
    auto data = std::make_unique<QMimeData>();
    data->setImageData(bitmap.Image());
    if (!bitmap.IsEmpty())
        data->setData(QStringLiteral("image/png"), EncodePng(bitmap.Image()));
    clipboard->setMimeData(data.release());
    return true;
}
