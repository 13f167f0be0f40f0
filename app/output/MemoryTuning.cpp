#include "app/output/MemoryTuning.h"

#include <malloc.h>

namespace {

// Pictures up to this size come from the heap, where freed ones are reused; 32 MB holds a chart
// of the largest size several times over.
constexpr int HeapPictureLimit = 32 * 1024 * 1024;
// Free memory at the top of the heap is returned only beyond this much.
constexpr int KeptFreeMemory = 256 * 1024 * 1024;

} // namespace

void KeepFreedMemoryForPictures()
{
    mallopt(M_MMAP_THRESHOLD, HeapPictureLimit);
    mallopt(M_TRIM_THRESHOLD, KeptFreeMemory);
}

void GiveBackFreedMemory()
{
    malloc_trim(0);
}
