/*
 * Stores deep copies of the added images, so later changes to the caller's image leave the stored
 * one as it was.
 */
#include "app/study/ImageList.h"

#include <QPixmap>

TImageList::TImageList(QObject* Owner)
    : QObject(Owner)
{ }

int TImageList::Add(const QImage& Image)
{
    QImage copy = Image.copy();
    copy.setDevicePixelRatio(1);
    fImages.push_back(std::move(copy));
    return Count() - 1;
}

QIcon TImageList::Icon(int Index) const
{
    if (Index < 0 || Index >= Count())
        return {};
    return QIcon(QPixmap::fromImage(Image(Index)));
}
