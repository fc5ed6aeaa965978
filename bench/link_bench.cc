// The linking step alone: kalipto::linkHierarchy over N classes that each
// name four bases, two of them earlier classes and two names that match no
// class. Every iteration links fresh, un-linked records; only the linking is
// timed. "per_base" is the time per base name looked up.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hierarchy/link_hierarchy.h"
#include "scan/doc_set.h"

namespace {

constexpr int kBasesPerClass = 4;

// splitmix64, for the same records on every run.
std::uint64_t nextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Names of realistic length, longer than the small-string buffer.
std::string className(std::size_t i) { return "ComponenteDocumentado" + std::to_string(i); }
std::string undocumentedName(std::size_t i) {
  return "BibliotecaExterna::Base" + std::to_string(i);
}

kalipto::DocSet makeDocSet(std::size_t count) {
  kalipto::DocSet docs;
  docs.classes.reserve(count);
  std::uint64_t state = 42;
  for (std::size_t i = 0; i < count; ++i) {
    kalipto::ClassDoc* doc = docs.addClass();
    doc->name = className(i);
    for (int b = 0; b < kBasesPerClass; ++b) {
      const std::uint64_t r = nextRandom(state);
      if (b % 2 == 0 && i > 0)
        doc->baseNames.push_back(className(static_cast<std::size_t>(r % i)));
      else
        doc->baseNames.push_back(undocumentedName(static_cast<std::size_t>(r % (count + 1))));
    }
  }
  return docs;
}

// Takes the links back off, leaving the records as the scanner makes them.
void unlink(kalipto::DocSet& docs) {
  for (auto& doc : docs.classes) {
    doc->parents.clear();
    doc->children.clear();
  }
}

void BM_LinkHierarchy(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  kalipto::DocSet docs = makeDocSet(count);
  for (auto _ : state) {
    kalipto::linkHierarchy(docs);
    benchmark::DoNotOptimize(docs.classes.front()->children.data());
    state.PauseTiming();
    unlink(docs);
    state.ResumeTiming();
  }
  const double bases = static_cast<double>(count * kBasesPerClass);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bases));
  state.counters["per_base"] = benchmark::Counter(
      bases, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_LinkHierarchy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
