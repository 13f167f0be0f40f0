#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

// Reading what the e2e runs leave behind: trees of exported files, text files of lines or
// KEY=VALUE facts, window rectangles from "xdotool getwindowgeometry --shell" and screenshots.

// Every file below Dir, relative to it, sorted.
inline QStringList FilesBelow(const QString& Dir)
{
    QStringList files;
    QDirIterator it(Dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(Dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

inline QStringList Lines(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

inline QMap<QString, QString> Facts(const QString& Path)
{
    QMap<QString, QString> facts;
    for (const QString& line : Lines(Path))
        facts[line.section('=', 0, 0)] = line.section('=', 1);
    return facts;
}

// The rectangle of "xdotool getwindowgeometry --shell" output.
inline QRect Geometry(const QString& Path)
{
    const QMap<QString, QString> values = Facts(Path);
    return {values.value("X").toInt(), values.value("Y").toInt(), values.value("WIDTH").toInt(),
        values.value("HEIGHT").toInt()};
}

inline bool Dark(QRgb Pixel)
{
    return qRed(Pixel) < 80 && qGreen(Pixel) < 80 && qBlue(Pixel) < 80;
}

inline bool White(QRgb Pixel)
{
    return qRed(Pixel) > 245 && qGreen(Pixel) > 245 && qBlue(Pixel) > 245;
}

// The pixels (x, y) of Area inside Image for which Test(x, y) holds.
template<typename TTest> int CountPixels(const QImage& Image, const QRect& Area, TTest Test)
{
    int count = 0;
    const QRect inside = Area & Image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += Test(x, y) ? 1 : 0;
    return count;
}
