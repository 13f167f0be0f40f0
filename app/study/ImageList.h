#pragma once

#include <QIcon>
#include <QImage>
#include <QObject>
#include <vector>

// Pictures numbered in the order they were added, from 0: the legend's swatches.
class TImageList : public QObject
{
    Q_OBJECT

public:
    explicit TImageList(QObject* Owner = nullptr);

    // Stores a copy of Image at its own size and scale 1; returns its index.
    int Add(const QImage& Image);
    int Count() const { return static_cast<int>(fImages.size()); }
    const QImage& Image(int Index) const { return fImages.at(static_cast<std::size_t>(Index)); }
    // The image as an icon, or an empty icon for an index outside the list.
    QIcon Icon(int Index) const;

private:
    std::vector<QImage> fImages;
};
