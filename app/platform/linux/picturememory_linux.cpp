#include "picturememory.h"

#include <cerrno>
#include <cstdint>

#include <sys/mman.h>

namespace {

// The mapping's length is kept in front of the pixels, for the unmapping.
constexpr size_t PixelOffset = 64;
constexpr size_t HugePage = size_t(2) << 20;

// A picture of a huge page or more is mapped on whole huge pages, which the
// kernel may back with one page each instead of 512 small ones, each
// faulted in on its own. Where it will not, the mapping is an ordinary one.
void *mapPictureMemory(size_t length, size_t &mappedLength)
{
    if (length < HugePage) {
        mappedLength = length;
        void *mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        return mapping == MAP_FAILED ? nullptr : mapping;
    }
    mappedLength = (length + HugePage - 1) / HugePage * HugePage;
    const size_t reserved = mappedLength + HugePage;
    void *reservation = mmap(nullptr, reserved, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reservation == MAP_FAILED)
        return nullptr;
    auto *const begin = static_cast<char *>(reservation);
    auto *const aligned = reinterpret_cast<char *>(
        (reinterpret_cast<uintptr_t>(begin) + HugePage - 1) & ~uintptr_t(HugePage - 1));
    if (aligned > begin)
        munmap(begin, size_t(aligned - begin));
    // Less than a huge page goes before the aligned start, so some always
    // remains after its end.
    munmap(aligned + mappedLength, size_t(begin + reserved - (aligned + mappedLength)));
    madvise(aligned, mappedLength, MADV_HUGEPAGE);
    // Kernels before 5.14 cannot populate this way; there the first writes
    // fault the pages in.
    if (madvise(aligned, mappedLength, MADV_POPULATE_WRITE) != 0 && errno == ENOMEM) {
        munmap(aligned, mappedLength);
        return nullptr;
    }
    return aligned;
}

} // namespace


uchar *allocatePictureMemory(size_t length)
{
    size_t mappedLength = 0;
    void *mapping = mapPictureMemory(PixelOffset + length, mappedLength);
    if (!mapping)
        return nullptr;
    *static_cast<size_t *>(mapping) = mappedLength;
    return static_cast<uchar *>(mapping) + PixelOffset;
}

void freePictureMemory(void *pixels)
{
    void *mapping = static_cast<uchar *>(pixels) - PixelOffset;
    munmap(mapping, *static_cast<size_t *>(mapping));
}
