#include "engine/util/HeapPages.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <QFile>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace calvex::HeapPages {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Virtual room the heap grows by at once. Untouched room costs no memory; the marking covers only
// what exists when it is made, so the room is what later growth stays inside.
constexpr std::size_t kRoom = std::size_t(1) << 30;
// Blocks up to this size come from the marked heap instead of mappings of their own.
constexpr int kMappedFrom = 32 << 20;

bool kernelOffersHugePages()
{
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!setting.open(QIODevice::ReadOnly))
        return false;
    const QByteArray mode = setting.readAll();
    return mode.contains("[always]") || mode.contains("[madvise]");
}

} // namespace

bool useHugePages()
{
    if (!kernelOffersHugePages())
        return false;
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    mallopt(M_TOP_PAD, int(kRoom));
    // A block larger than what the heap has free makes it grow now, by the block and the room.
    void *probe = std::malloc(std::size_t(kMappedFrom) / 2);
    if (!probe)
        return false;
    const auto from = (reinterpret_cast<std::uintptr_t>(probe) + kHugePage - 1) & ~(kHugePage - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
    bool marked = false;
    // The block came from the heap's own area only when the heap could grow; otherwise it is a
    // mapping of its own and there is nothing to mark.
    if (reinterpret_cast<std::uintptr_t>(probe) < to && to > from)
        marked = madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE) == 0;
    std::free(probe);
    return marked;
}

} // namespace calvex::HeapPages

#else

namespace calvex::HeapPages {

bool useHugePages()
{
    return false;
}

} // namespace calvex::HeapPages

#endif
