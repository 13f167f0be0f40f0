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

namespace MatrixMessage {
inline constexpr const char* StreamRead = "Stream Read Error";
inline constexpr const char* StreamWrite = "Stream Write Error";
inline constexpr const char* Duplicates = "Duplicates not allowed";
inline constexpr const char* ItemNotFound = "Item not found";
} // namespace MatrixMessage
