// What an import asks of the memory: every allocation of this program is counted, and one
// chosen allocation can be made to fail, as it does when the memory runs out.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "file/batchlistfile.h"
#include "interchange/formats.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocatedBytes{0};
std::atomic<long> allocations{0};
std::atomic<long> failingAllocation{0};  // 1-based while counting; 0: none fails

/// A block aligned to alignment (a power of two) inside one from malloc, which every
/// system has, with where that began kept just before it.
void* alignedAllocate(std::size_t n, std::size_t alignment) {
  void* raw = std::malloc(n + alignment + sizeof(void*));
  if (!raw) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
  const std::uintptr_t aligned = (start + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
  reinterpret_cast<void**>(aligned)[-1] = raw;
  return reinterpret_cast<void*>(aligned);
}

void alignedFree(void* p) {
  if (p) std::free(static_cast<void**>(p)[-1]);
}

void* allocate(std::size_t n, std::size_t alignment) {
  if (counting.load(std::memory_order_relaxed)) {
    allocatedBytes.fetch_add(n, std::memory_order_relaxed);
    const long k = allocations.fetch_add(1, std::memory_order_relaxed) + 1;
    if (k == failingAllocation.load(std::memory_order_relaxed)) throw std::bad_alloc();
  }
  if (n == 0) n = 1;
  void* p = alignment == 0 ? std::malloc(n) : alignedAllocate(n, alignment);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n, 0); }
void* operator new[](std::size_t n) { return allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) {
  return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { alignedFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { alignedFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { alignedFree(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { alignedFree(p); }

namespace marnock {
namespace {

/// Counts the allocations of what runs while it lives; fails the k-th when k is given.
class Counted {
 public:
  explicit Counted(long failing = 0) {
    allocatedBytes = 0;
    allocations = 0;
    failingAllocation = failing;
    counting = true;
  }
  ~Counted() { counting = false; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  static std::size_t bytes() { return allocatedBytes; }
  static long count() { return allocations; }
};

const ClipFormat& format(std::string_view id) { return *clipFormatById(id); }

/// A line a format reads field by field or word by word, made hostile: millions of them.
struct Hostile {
  const char* meaning;
  const char* id;
  std::string bytes;
};

void PrintTo(const Hostile& c, std::ostream* os) { *os << c.meaning; }

std::string repeated(std::string_view piece, std::size_t size) {
  std::string s;
  s.reserve(size + piece.size());
  while (s.size() < size) s += piece;
  return s;
}

std::vector<Hostile> hostileFiles() {
  constexpr std::size_t kSize = 8u << 20;
  return {
      {"commasInCsv", "csv", std::string(kSize, ',')},
      {"tabsInTxt", "txt", std::string(kSize, '\t')},
      {"tabsInAleColumns", "ale", "Heading\nColumn\n" + repeated("x\t", kSize) + "\n"},
      {"tabsInAleData", "ale",
       "Heading\nColumn\nName\tStart\tEnd\nData\n" + repeated("x\t", kSize) + "\n"},
      {"wordsOfAnEdlEvent", "edl",
       [] {
         std::string s = "001";
         while (s.size() < kSize) s += " x";
         return s + "\n";
       }()},
      {"badLinesOfAnEdl", "edl",
       [] {
         std::string s;
         while (s.size() < kSize) s += "x\n";
         return s;
       }()},
      {"badLinesOfACsv", "csv",
       [] {
         std::string s = "A,00:00:01:00,00:00:01:24,a\n";
         while (s.size() < kSize) s += "x\n";
         return s;
       }()},
  };
}

class ImportMemory : public ::testing::TestWithParam<Hostile> {};

TEST_P(ImportMemory, StaysWithinAFewTimesTheFileWhateverALineHolds) {
  const std::string& bytes = GetParam().bytes;
  std::size_t used = 0;
  {
    const Counted counted;
    const ImportResult r = format(GetParam().id).importBytes(bytes);
    used = Counted::bytes();
    EXPECT_LE(r.problems.size(), kMaxImportProblems);
  }
  // Every byte ever asked for, not only the most held at once.
  EXPECT_LT(used, 3 * bytes.size()) << used << " bytes for a file of " << bytes.size();
}

INSTANTIATE_TEST_SUITE_P(Lines, ImportMemory, ::testing::ValuesIn(hostileFiles()),
                         [](const auto& info) { return std::string(info.param.meaning); });

/// A small file of each format, as exported, and a list written as a batch list.
ClipList smallList() {
  ClipList list;
  list.append(ClipRecord("001", "v001", 0, 250, "первый"));
  list.append(ClipRecord("001", "v002", 250, 500, ""));
  list.append(ClipRecord("002", "v003", 1000, 1300, "третий"));
  return list;
}

class OutOfMemory : public ::testing::TestWithParam<const char*> {};

TEST_P(OutOfMemory, AtAnyAllocationAnImportGivesAllOrNothingAndThrowsNothing) {
  const ClipFormat& f = format(GetParam());
  const std::string bytes = f.exportList(smallList(), "list").bytes;
  long count = 0;
  {
    const Counted counted;
    (void)f.importBytes(bytes);
    count = Counted::count();
  }
  ASSERT_GT(count, 0);
  for (long k = 1; k <= count; ++k) {
    ImportResult r;
    {
      const Counted counted(k);
      EXPECT_NO_THROW(r = f.importBytes(bytes)) << "allocation " << k;
    }
    if (r.list.clipCount() == 3) {
      EXPECT_TRUE(r.problems.empty()) << "allocation " << k;
      continue;
    }
    EXPECT_TRUE(r.list.empty()) << "allocation " << k;
    ASSERT_EQ(r.problems.size(), 1u) << "allocation " << k;
    EXPECT_EQ(r.problems[0].fault, ImportFault::OutOfMemory) << "allocation " << k;
    EXPECT_EQ(r.problems[0].line, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, OutOfMemory, ::testing::Values("csv", "txt", "ale", "edl", "xml"),
                         [](const auto& info) { return std::string(info.param); });

TEST(OutOfMemoryOfABatchList, AtAnyAllocationTheBytesGiveAllOrNothing) {
  const std::optional<std::string> bytes = formatBatchList(smallList());
  ASSERT_TRUE(bytes);
  long count = 0;
  {
    const Counted counted;
    (void)readBatchListBytes(*bytes);
    count = Counted::count();
  }
  for (long k = 1; k <= count; ++k) {
    ReadResult r;
    {
      const Counted counted(k);
      EXPECT_NO_THROW(r = readBatchListBytes(*bytes)) << "allocation " << k;
    }
    if (r.status == ReadStatus::Read) {
      EXPECT_EQ(r.list.clipCount(), 3);
      continue;
    }
    EXPECT_EQ(r.status, ReadStatus::Damaged) << "allocation " << k;
    EXPECT_EQ(r.fault, ReadFault::OutOfMemory) << "allocation " << k;
  }
}

}  // namespace
}  // namespace marnock
