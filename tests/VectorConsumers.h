#pragma once

#include "tests/e2e/RunProcess.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdlib>

// What the programs people open vector files with make of them: rsvg-convert for SVG, poppler's
// tools for PDF.
namespace VectorConsumers {

// The file rendered to pixels at Size (PDF pages at 96 dots per inch), on white; null on failure.
inline QImage Rendered(const QString& File, QSize Size, int Page = 1)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page.png"));
    if (QFileInfo(File).suffix().toLower() == QLatin1String("svg")) {
        RunProcess(QStringLiteral("rsvg-convert"),
            {"-w", QString::number(Size.width()), "-h", QString::number(Size.height()), "-b", "white", "-o",
                png, File});
    } else {
        // A page of whole points may be a little larger than Size; the part beyond it is cut off.
        RunProcess(QStringLiteral("pdftoppm"),
            {"-r", "96", "-f", QString::number(Page), "-l", QString::number(Page), "-x", "0", "-y", "0", "-W",
                QString::number(Size.width()), "-H", QString::number(Size.height()), "-png", "-singlefile",
                File, dir.filePath(QStringLiteral("page"))});
    }
    QImage image(png);
    if (image.isNull())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    return flat;
}

// The mean difference of the colour channels (0 to 255) of two pictures of the same size, on white.
inline double MeanDifference(const QImage& A, const QImage& B)
{
    QImage a(A.size(), QImage::Format_RGB32), b(B.size(), QImage::Format_RGB32);
    a.fill(Qt::white);
    b.fill(Qt::white);
    QPainter(&a).drawImage(0, 0, A);
    QPainter(&b).drawImage(0, 0, B);
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// How far a vector file rendered at the PNG's size may be from the PNG, in MeanDifference: edges
// are smoothed there and not in the PNG, which counts most in small, crowded charts. Three quarters
// of what moving the PNG by one pixel (across and down, on average) makes of it; a misplaced or
// missing part costs more.
inline double AllowedDifference(const QImage& Png)
{
    const QImage png = Png.convertToFormat(QImage::Format_RGB32);
    const auto moved = [&](int dx, int dy) {
        QImage m = png.copy();
        QPainter(&m).drawImage(dx, dy, png);
        return MeanDifference(png, m);
    };
    return 0.75 * (moved(1, 0) + moved(0, 1)) / 2;
}

// The text a reader finds: pdftotext's output, or the content of an SVG's text elements, one per
// line.
inline QString TextOf(const QString& File)
{
    if (QFileInfo(File).suffix().toLower() == QLatin1String("pdf"))
        return QString::fromUtf8(RunProcess(QStringLiteral("pdftotext"), {"-layout", File, "-"}).Out);
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    QString text;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements) + u'\n';
    return xml.hasError() ? QStringLiteral("XML error: ") + xml.errorString() : text;
}

// Pictures embedded as pixels: pdfimages' list for PDF, image elements for SVG.
inline int EmbeddedImages(const QString& File)
{
    if (QFileInfo(File).suffix().toLower() == QLatin1String("pdf")) {
        const QString list = QString::fromUtf8(RunProcess(QStringLiteral("pdfimages"), {"-list", File}).Out);
        return static_cast<int>(list.split(u'\n', Qt::SkipEmptyParts).size()) - 2; // two header lines
    }
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? static_cast<int>(f.readAll().count("<image")) : -1;
}

// pdfinfo's report; ExitCode tells whether the file is valid.
inline TProcessResult PdfInfo(const QString& File)
{
    return RunProcess(QStringLiteral("pdfinfo"), {File});
}

// One field of pdfinfo's report ("Pages", "Page size"), spaces simplified; empty when missing.
inline QString PdfInfoField(const TProcessResult& Info, const QString& Key)
{
    for (const QString& line : QString::fromUtf8(Info.Out).split(u'\n'))
        if (line.startsWith(Key + u':'))
            return line.mid(Key.size() + 1).simplified();
    return {};
}

} // namespace VectorConsumers
