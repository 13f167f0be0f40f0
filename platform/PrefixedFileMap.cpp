/*
 * Builds one contiguous view of a prefix followed by a file's bytes. Map reserves a private
 * anonymous region whose first pages are just large enough for the prefix, maps the file over the
 * rest, and copies the prefix so that it ends exactly where the file begins. Both constructors end
 * in Map. The path constructor opens its own descriptor and closes it through TDescriptor, while
 * the other leaves the caller's descriptor open. The destructor unmaps the whole reservation,
 * which covers both parts.
 */
#include "platform/PrefixedFileMap.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Error is the errno value the caller read right after the failing call.
[[noreturn]] void Fail(const QString& Path, int Error)
{
    throw std::runtime_error(QStringLiteral("Cannot read file %1: %2")
                                 .arg(Path, QString::fromLocal8Bit(std::strerror(Error)))
                                 .toStdString());
}

// Closes the descriptor when the mapping is made or has failed: a mapping outlives it.
class TDescriptor
{
public:
    explicit TDescriptor(int Fd)
        : fFd(Fd)
    { }
    ~TDescriptor()
    {
        if (fFd >= 0)
            ::close(fFd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return fFd; }

private:
    int fFd;
};

} // namespace

TPrefixedFileMap::TPrefixedFileMap(const QString& Path, const QByteArray& Prefix)
{
    // TDescriptor closes the descriptor after Map, whether Map returns or throws.
    const TDescriptor file(::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        Fail(Path, errno);
    Map(file.Get(), Path, Prefix);
}

TPrefixedFileMap::TPrefixedFileMap(int Fd, const QString& Name, const QByteArray& Prefix)
{
    Map(Fd, Name, Prefix);
}

void TPrefixedFileMap::Map(int Fd, const QString& Path, const QByteArray& Prefix)
{
    struct stat info
    { };
    if (::fstat(Fd, &info) != 0)
        Fail(Path, errno);
    // Only a regular file's st_size gives the number of bytes to map, so anything else fails with
    // EINVAL.
    if (!S_ISREG(info.st_mode))
        Fail(Path, EINVAL);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const auto prefixLength = static_cast<std::size_t>(Prefix.size());
    // The prefix's length rounded up to whole pages. With 4096-byte pages, a 10-byte prefix gets
    // 4096 bytes and is copied to offset 4086, ending where the file's first page starts.
    const std::size_t prefixRoom = (prefixLength + page - 1) / page * page;
    const auto fileSize = static_cast<std::size_t>(info.st_size);

    // One reservation for both parts, so the file's mapping can be placed right after the prefix.
    fRegionSize = prefixRoom + fileSize;
    // An empty prefix with an empty file maps nothing, so Data() stays null and Size() stays 0.
    if (fRegionSize == 0)
        return;
    // Writable so that the prefix can be copied in; the file's part is mapped again read-only
    // below.
    fRegion = ::mmap(nullptr, fRegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (fRegion == MAP_FAILED) {
        fRegion = nullptr;
        Fail(Path, errno);
    }
    auto* base = static_cast<unsigned char*>(fRegion);
    // MAP_FIXED replaces the reserved pages at a page-aligned address, so the file follows the
    // prefix with no gap.
    if (fileSize > 0
        && ::mmap(base + prefixRoom, fileSize, PROT_READ, MAP_PRIVATE | MAP_FIXED, Fd, 0) == MAP_FAILED) {
        // Kept because munmap may overwrite errno.
        const int error = errno;
        ::munmap(fRegion, fRegionSize);
        fRegion = nullptr;
        Fail(Path, error);
    }
    if (fileSize > 0)
        ::madvise(base + prefixRoom, fileSize, MADV_SEQUENTIAL);
    std::memcpy(base + prefixRoom - prefixLength, Prefix.constData(), prefixLength);
    fData = base + prefixRoom - prefixLength;
    fSize = prefixLength + fileSize;
}

TPrefixedFileMap::~TPrefixedFileMap()
{
    if (fRegion)
        ::munmap(fRegion, fRegionSize);
}
