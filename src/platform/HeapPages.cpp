#include "platform/HeapPages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t{2} << 20;
constexpr int Reserve = 64 << 20;

}  // namespace

void HeapHugePagesReserve() {
  // Arrays of any size come from the heap, and what is freed stays there: memory mapped for a
  // large array, or given back when freed, would be fresh pages again for the next one.
  mallopt(M_MMAP_THRESHOLD, Reserve / 2);
  mallopt(M_TRIM_THRESHOLD, Reserve * 2);
  mallopt(M_TOP_PAD, Reserve);
  const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // One allocation larger than the heap's free top makes it grow, by the reserve on top. Held in
  // a volatile, so that the compiler keeps the pair of calls.
  void* volatile grow = std::malloc(HugePage);
  const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
  std::free(grow);
  const std::uintptr_t begin = (before + HugePage - 1) & ~(HugePage - 1);
  const std::uintptr_t end = after & ~(HugePage - 1);
  // Advice only: a system without huge pages refuses it, and the heap works as before.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
