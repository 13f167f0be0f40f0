#pragma once

#include <QString>

// The places of the export tree below the folder the user picked, joined with "/". Names come from
// the matrix file: each becomes part of a path as FileNamePart writes it ("/" and NUL replaced),
// so that it cannot leave its folder or cut the path short, and a folder's name is checked.
namespace ExportPaths {

QString UserFolder(const QString& Dir, const QString& User);
QString SubjectFolder(const QString& Dir, const QString& User, const QString& Subject);
// Extension is the image format's: "png", "svg" or "pdf".
QString ImageName(
    const QString& Analyte, const QString& Mode, const QString& Extension = QStringLiteral("png"));
QString ImagePath(const QString& SubjectFolder, const QString& Analyte, const QString& Mode,
    const QString& Extension = QStringLiteral("png"));

// A name that may serve as a folder: not empty, not "." or "..", no "/" and no NUL.
bool IsSafeFolderName(const QString& Name);
// Whether a study's name, as FileNamePart writes it, may name a folder: not empty, "." or "..".
bool CanNameFolder(const QString& Name);
// A name that may serve as a file name in its folder: no "/" and no NUL.
bool IsSafeFileName(const QString& Name);

// The path as a message shows it: a NUL, which would end the text early, appears as "\0".
QString Printable(const QString& Path);

} // namespace ExportPaths
