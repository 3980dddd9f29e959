#include "bench/all/RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace BenchAll {
namespace {

std::string Fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

std::string Key(const std::string& function, long arg) {
  return function + "/" + std::to_string(arg);
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
    std::string key = run.run_name.function_name;
    if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
    Result r;
    r.realMs = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
    for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
    results_[key] = std::move(r);
  }
  ConsoleReporter::ReportRuns(runs);
}

std::optional<double> RatioReporter::TimeMs(const std::string& key) const {
  const auto it = results_.find(key);
  if (it == results_.end()) return std::nullopt;
  return it->second.realMs;
}

std::optional<double> RatioReporter::Counter(const std::string& key,
                                             const std::string& counter) const {
  const auto it = results_.find(key);
  if (it == results_.end()) return std::nullopt;
  const auto c = it->second.counters.find(counter);
  if (c == it->second.counters.end()) return std::nullopt;
  return c->second;
}

std::vector<long> RatioReporter::Args(const std::string& function) const {
  std::vector<long> args;
  const std::string prefix = function + "/";
  for (const auto& [key, result] : results_) {
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    char* end = nullptr;
    const long v = std::strtol(key.c_str() + prefix.size(), &end, 10);
    if (end && *end == '\0') args.push_back(v);
  }
  std::sort(args.begin(), args.end());
  return args;
}

void RatioReporter::WriteTable(std::ostream& out) const {
  out << "| figure | measured | goal |\n|---|---|---|\n";
  auto row = [&](const std::string& figure, const std::string& measured, const std::string& goal) {
    out << "| " << figure << " | " << measured << " | " << goal << " |\n";
  };
  // A ratio of two times, or the reason it is missing; "limit" 0 means none.
  auto ratio = [&](const std::string& figure, const std::string& num, const std::string& den,
                   double limit, const std::string& goal) {
    const auto a = TimeMs(num), b = TimeMs(den);
    if (!a || !b || *b <= 0) {
      row(figure, "not run (" + (a ? den : num) + " missing)", goal);
      return;
    }
    const double r = *a / *b;
    std::string verdict;
    if (limit > 0) verdict = r <= limit ? " (met)" : " (MISSED)";
    row(figure, Fixed(r, 2) + " = " + Fixed(*a, 3) + " ms / " + Fixed(*b, 3) + " ms" + verdict,
        goal);
  };

  for (long n : Args("BM_CrowdStep"))
    if (TimeMs(Key("BM_RawDetourCrowd", n)))
      ratio("crowd step / raw Detour, N=" + std::to_string(n), Key("BM_CrowdStep", n),
            Key("BM_RawDetourCrowd", n), 1.3, "<= 1.3");
  ratio("level frame / raw Detour, N=1000", "BM_LevelFrame/1000", "BM_RawDetourCrowd/1000", 2.5,
        "<= 2.5");
  for (const char* f : {"BM_CrowdStep", "BM_RawDetourCrowd", "BM_LevelFrame", "BM_PhysicsStep",
                        "BM_PhysicsStepSameDensity", "BM_PhysicsQuery"})
    if (!Args(f).empty())
      ratio(std::string(f) + " N=2000 / N=1000", std::string(f) + "/2000", std::string(f) + "/1000",
            0, "about 2 (linear)");

  const auto renderArgs = Args("BM_RenderFrame");
  if (renderArgs.size() >= 2) {
    const long lo = renderArgs.front(), hi = renderArgs.back();
    const auto a = Counter(Key("BM_RenderFrame", lo), "draw_calls");
    const auto b = Counter(Key("BM_RenderFrame", hi), "draw_calls");
    if (a && b)
      row("render frame draw calls, N=" + std::to_string(lo) + " -> N=" + std::to_string(hi),
          Fixed(*a, 0) + " -> " + Fixed(*b, 0) + (*a == *b ? " (met)" : " (MISSED)"), "flat");
    ratio("render frame time N=" + std::to_string(hi) + " / N=" + std::to_string(lo),
          Key("BM_RenderFrame", hi), Key("BM_RenderFrame", lo), 0, "-");
  } else {
    row("render frame draw calls", "not run", "flat");
  }

  for (long n : Args("BM_LevelLoad"))
    if (const auto t = TimeMs(Key("BM_LevelLoad", n)))
      row("level load " + std::to_string(n),
          Fixed(*t, 1) + " ms" + (*t < 150 ? " (met)" : " (MISSED)"), "< 150 ms");
  for (long n : {64L, 256L}) {
    const auto t = TimeMs(Key("BM_AreaPath", n));
    row("grid path search " + std::to_string(n) + " x " + std::to_string(n) + ", 30 % blocked",
        t ? Fixed(*t, 3) + " ms" : "not run", "time per search");
  }
}

}  // namespace BenchAll
