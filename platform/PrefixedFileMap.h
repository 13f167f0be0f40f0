#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

// A file's bytes preceded by a short prefix, as one run of memory, without a copy of the file: the
// prefix goes at the end of a private page and the file is mapped read-only right behind it. Lets
// a whole-message check (a signature over a name and a file) read a large file from the page cache.
class TPrefixedFileMap
{
public:
    // Raises std::runtime_error with the system's reason when the file cannot be opened or mapped.
    TPrefixedFileMap(const QString& Path, const QByteArray& Prefix);
    // The same over a file already open for reading, so that what is read is the file that was
    // opened whatever its name means by now; Name is for the error messages. Fd stays open.
    TPrefixedFileMap(int Fd, const QString& Name, const QByteArray& Prefix);
    ~TPrefixedFileMap();
    TPrefixedFileMap(const TPrefixedFileMap&) = delete;
    TPrefixedFileMap& operator=(const TPrefixedFileMap&) = delete;

    const unsigned char* Data() const { return fData; }
    // The prefix's length plus the file's.
    std::size_t Size() const { return fSize; }

private:
    void Map(int Fd, const QString& Name, const QByteArray& Prefix);

    void* fRegion = nullptr;
    std::size_t fRegionSize = 0;
    const unsigned char* fData = nullptr;
    std::size_t fSize = 0;
};
