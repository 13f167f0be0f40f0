#pragma once

#include <QByteArray>
#include <QImage>

// The picture as the bytes of a PNG file with exactly its pixels. An opaque picture of at most
// 256 colours (a chart) is written as a palette picture by a dedicated encoder; any other goes
// through Qt's writer, without its alpha channel when it is opaque. Throws std::runtime_error with
// the encoder's reason when the picture cannot be encoded (an empty one, for instance).
QByteArray EncodePng(const QImage& image);
