#pragma once

#include <QString>
#include <stdexcept>

// The failures of the matrix library. what() is the message the user sees, in UTF-8.
class EMatrixError : public std::runtime_error
{
public:
    explicit EMatrixError(const QString& Message)
        : std::runtime_error(Message.toStdString())
    { }
};

// A stream that ends early or refuses bytes.
class EStreamError : public EMatrixError
{
public:
    using EMatrixError::EMatrixError;
};

// A key that a map already holds, or one it does not hold.
class EListError : public EMatrixError
{
public:
    using EMatrixError::EMatrixError;
};

// Text that should hold an integer but does not fit one.
class EConvertError : public EMatrixError
{
public:
    using EMatrixError::EMatrixError;
};

// A file that cannot be opened, created or written.
class EFileError : public EMatrixError
{
public:
    using EMatrixError::EMatrixError;
};

// A study file that cannot be read or written. what() names the file first; Message is the rest,
// for callers that name the file their own way.
class EStudyFileError : public EFileError
{
public:
    EStudyFileError(const QString& FileName, const QString& Message)
        : EFileError(FileName + QStringLiteral(": ") + Message)
        , FileName(FileName)
        , Message(Message)
    { }

    QString FileName;
    QString Message;
};

namespace MatrixMessage {
inline constexpr const char* StreamRead = "Stream Read Error";
inline constexpr const char* StreamWrite = "Stream Write Error";
inline constexpr const char* Duplicates = "Duplicates not allowed";
inline constexpr const char* ItemNotFound = "Item not found";
// What a failed read means, said after the reader's message.
inline constexpr const char* EndsEarly = "the file ends early: it may be incomplete or damaged";
inline constexpr const char* NotAStudy = "this is not a feature matrix file";
inline constexpr const char* RepeatedName = "the file is damaged: it holds the same name twice in one list";
} // namespace MatrixMessage
