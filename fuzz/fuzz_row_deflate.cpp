#include "platform/RowDeflate.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

// Any rows (the first two bytes choose the row stride) compress into a stream that zlib's inflate
// turns back into exactly the rows, unless the encoder refuses them for a general encoder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size < 2)
        return 0;
    const std::size_t stride = 1 + (Data[0] | Data[1] << 8) % 2048;
    const std::uint8_t* rows = Data + 2;
    const std::size_t size = Size - 2;
    TRowDeflate deflate;
    if (!deflate.Compress(rows, size, stride))
        return 0;
    std::vector<std::uint8_t> back(size + 1);
    uLongf backSize = static_cast<uLongf>(back.size());
    if (uncompress(back.data(), &backSize, deflate.Data(), static_cast<uLong>(deflate.Size())) != Z_OK
        || backSize != size || (size > 0 && std::memcmp(back.data(), rows, size) != 0))
        std::abort();
    return 0;
}
