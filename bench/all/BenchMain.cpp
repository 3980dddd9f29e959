// The one main of every benchmark program: each bench/BM_*.cpp is compiled
// with its own main renamed away, so the same objects make both the
// single-file programs and bench_all. Besides Google Benchmark's flags it
// takes --ratio_table=FILE to print the side-by-side figures and write them
// there.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/bodyguard/BodyguardProduct.h"
#include "bench/all/RatioReporter.h"

int main(int argc, char** argv) {
  // The benchmarks play the game's levels from the source tree.
  Engine::ProductInfo::Set(App::BodyguardProduct());
  std::string tablePath;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    constexpr const char* kFlag = "--ratio_table=";
    if (i > 0 && std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0)
      tablePath = argv[i] + std::strlen(kFlag);
    else
      args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  BenchAll::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  if (!tablePath.empty()) {
    std::cout << "\n";
    reporter.WriteTable(std::cout);
    std::ofstream out(tablePath);
    reporter.WriteTable(out);
    if (!out) {
      std::cerr << "bench: cannot write the ratio table to " << tablePath << "\n";
      return 1;
    }
  }
  return 0;
}
