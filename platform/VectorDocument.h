#pragma once

#include "platform/Geometry.h"

#include <QString>
#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;
class QSaveFile;

enum class TVectorFormat {
    Svg,
    Pdf
};

// The vector format a file name's extension names (".svg", ".pdf", any letter case), if any.
std::optional<TVectorFormat> VectorFormatOf(const QString& FileName);

// A vector file being drawn: an SVG picture, or a PDF document of one or more pages. Coordinates
// are pixels of 1/96 inch, so a page of PageSize renders at that many pixels at 96 dots per inch
// (a PDF page is whole points: a size between two grows by the rest of a point).
// Canvases draw into Painter() (TCanvas::RedirectTo). The file is written through a temporary
// file: FileName is replaced only when Finish succeeds, and is left alone when the document is
// dropped unfinished.
class TVectorDocument
{
public:
    TVectorDocument(const QString& FileName, TVectorFormat Format, TSizeF PageSize, const QString& Title);
    ~TVectorDocument();
    TVectorDocument(const TVectorDocument&) = delete;
    TVectorDocument& operator=(const TVectorDocument&) = delete;

    QPainter& Painter() { return *fPainter; }
    TSizeF PageSize() const { return fPageSize; }
    // Starts the next page of a PDF; an SVG has only one.
    void NewPage();
    // Ends the drawing and puts the file in place; raises "Cannot create file ..." on failure.
    void Finish();

private:
    [[noreturn]] void Fail(const QString& Reason) const;

    QString fFileName;
    TSizeF fPageSize;
    std::unique_ptr<QSaveFile> fFile;
    std::unique_ptr<QPaintDevice> fDevice;
    std::unique_ptr<QPainter> fPainter;
};
