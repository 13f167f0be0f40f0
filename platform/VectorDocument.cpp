/*
 * The constructor builds an SVG or PDF paint device over a QSaveFile and opens a QPainter on it,
 * so callers can draw through Painter() at once. Finish ends the painter before committing,
 * because the device completes its output only when painting ends. Every failure goes through
 * Fail, which throws a runtime_error naming the file. Destroying an unfinished document ends the
 * painter but never commits, so the target file is not replaced.
 */
#include "platform/VectorDocument.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cmath>
#include <stdexcept>

namespace {

// Both devices use this resolution, so one drawing unit is 1/96 inch.
constexpr int Dpi = 96;

std::unique_ptr<QPaintDevice> MakeSvg(QIODevice* Out, TSizeF Size, const QString& Title)
{
    auto svg = std::make_unique<QSvgGenerator>();
    svg->setOutputDevice(Out);
    svg->setResolution(Dpi);
    // The size is whole pixels rounded up, while the view box keeps the exact fractional size. For
    // example, 100.5 by 50 gives a 101 by 50 size over a 100.5 by 50 view box.
    svg->setSize(QSize(qCeil(Size.Width), qCeil(Size.Height)));
    svg->setViewBox(QRectF(0, 0, Size.Width, Size.Height));
    svg->setTitle(Title);
    return svg;
}

std::unique_ptr<QPaintDevice> MakePdf(QIODevice* Out, TSizeF Size, const QString& Title)
{
    auto pdf = std::make_unique<QPdfWriter>(Out);
    pdf->setResolution(Dpi);
    // PDF pages are whole points here; a size between two is rounded up, so that nothing is cut off.
    const auto points = [](float pixels) { return std::ceil(pixels * 72.0 / Dpi - 1e-3); };
    pdf->setPageSize(QPageSize(
        QSizeF(points(Size.Width), points(Size.Height)), QPageSize::Point, QString(), QPageSize::ExactMatch));
    pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf->setTitle(Title);
    pdf->setCreator(QStringLiteral("QuiloViewer"));
    return pdf;
}

} // namespace

std::optional<TVectorFormat> VectorFormatOf(const QString& FileName)
{
    const QString suffix = QFileInfo(FileName).suffix();
    if (suffix.compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0)
        return TVectorFormat::Svg;
    if (suffix.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return TVectorFormat::Pdf;
    return std::nullopt;
}

TVectorDocument::TVectorDocument(
    const QString& FileName, TVectorFormat Format, TSizeF PageSize, const QString& Title)
    : fFileName(FileName)
    , fPageSize(PageSize)
    , fFile(std::make_unique<QSaveFile>(FileName))
{
    // Throwing here leaves the QSaveFile uncommitted, so the target file is not replaced.
    if (!fFile->open(QIODevice::WriteOnly))
        Fail(fFile->errorString());
    fDevice = Format == TVectorFormat::Svg ? MakeSvg(fFile.get(), PageSize, Title)
                                           : MakePdf(fFile.get(), PageSize, Title);
    fPainter = std::make_unique<QPainter>();
    if (!fPainter->begin(fDevice.get()))
        Fail(QStringLiteral("The picture cannot be drawn."));
    fPainter->setRenderHint(QPainter::Antialiasing, false);
    fPainter->setRenderHint(QPainter::TextAntialiasing, true);
}

TVectorDocument::~TVectorDocument()
{
    if (fPainter && fPainter->isActive())
        fPainter->end();
    // An unfinished QSaveFile is discarded: the target keeps its old content.
}

void TVectorDocument::NewPage()
{
    // For an SVG the device is not a QPdfWriter, so the call does nothing.
    if (auto* pdf = dynamic_cast<QPdfWriter*>(fDevice.get()))
        pdf->newPage();
}

void TVectorDocument::Finish()
{
    // isActive keeps Finish from ending a painter that has already ended.
    if (fPainter->isActive() && !fPainter->end())
        Fail(QStringLiteral("The picture cannot be drawn."));
    if (!fFile->commit())
        Fail(fFile->errorString());
}

void TVectorDocument::Fail(const QString& Reason) const
{
    throw std::runtime_error(
        QStringLiteral("Cannot create file \"%1\". %2").arg(fFileName, Reason).toStdString());
}
