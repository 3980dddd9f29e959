// Console output as usual, plus the figures that only mean something side by
// side (our crowd against raw Detour, growth from 1000 to 2000 fans, draw
// calls as the crowd grows), gathered over one program run and printed as a
// Markdown table at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace BenchAll {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Result {
    double realMs = 0;
    double cpuMs = 0;  // of the benchmark's own thread
    std::map<std::string, double> counters;
  };

  void ReportRuns(const std::vector<Run>& runs) override;

  // Results by "BM_Name/arg" (iteration and time options left out).
  const std::map<std::string, Result>& results() const { return results_; }
  void WriteTable(std::ostream& out) const;

 private:
  std::optional<double> TimeMs(const std::string& key, bool cpu) const;
  std::optional<double> Counter(const std::string& key, const std::string& counter) const;
  // The argument values run for a benchmark, ascending.
  std::vector<long> Args(const std::string& function) const;

  std::map<std::string, Result> results_;
};

}  // namespace BenchAll
