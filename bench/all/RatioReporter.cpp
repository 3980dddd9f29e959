/*
 * Gathers the benchmark iteration runs that succeed into a map of millisecond times and counters,
 * then turns pairs of those results into a Markdown table of ratios with pass marks. The library
 * calls ReportRuns as runs finish, and WriteTable only reads what has been stored by then, so it
 * belongs after the benchmarks have run. Results are looked up by keys such as
 * "BM_LevelFrame/1000", and a lookup that finds nothing yields an empty optional, which the table
 * shows as "not run" or leaves out.
 */
#include "bench/all/RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace BenchAll {
namespace {

// snprintf cuts off text longer than the buffer instead of writing past it.
std::string Fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// Must build the same text as ReportRuns does for a benchmark with one argument, such as
// "BM_CrowdStep/1000", or the lookups find nothing.
std::string Key(const std::string& function, long arg) {
  return function + "/" + std::to_string(arg);
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // Aggregates such as mean and median come with the same function name and arguments, so
    // storing them would overwrite the measured run.
    if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
    std::string key = run.run_name.function_name;
    if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
    Result r;
    // The multiplier is units per second: 1e9 for nanoseconds gives a factor of 1e-6, so 2500000
    // ns becomes 2.5 ms. This lets benchmarks with different time units be divided by one another.
    const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    r.realMs = run.GetAdjustedRealTime() * toMs;
    r.cpuMs = run.GetAdjustedCPUTime() * toMs;
    for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
    // With repetitions the last one replaces those before it under the same key.
    results_[key] = std::move(r);
  }
  ConsoleReporter::ReportRuns(runs);
}

std::optional<double> RatioReporter::TimeMs(const std::string& key, bool cpu) const {
  const auto it = results_.find(key);
  if (it == results_.end()) return std::nullopt;
  return cpu ? it->second.cpuMs : it->second.realMs;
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
  // The slash keeps BM_PhysicsStep from also matching BM_PhysicsStepSameDensity.
  const std::string prefix = function + "/";
  for (const auto& [key, result] : results_) {
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    char* end = nullptr;
    const long v = std::strtol(key.c_str() + prefix.size(), &end, 10);
    // The number must reach the end of the key, so a benchmark with several arguments, such as
    // "64/8", is passed over.
    if (end && *end == '\0') args.push_back(v);
  }
  // The map orders keys as text, which puts "1000" before "200"; WriteTable relies on numeric
  // order to find the smallest and largest argument.
  std::sort(args.begin(), args.end());
  return args;
}

void RatioReporter::WriteTable(std::ostream& out) const {
  // Both clocks: on a busy machine wall time includes waiting for a core, so
  // the verdict uses CPU time; wall time counts helper threads (the GL
  // driver's, for instance) that CPU time of the benchmark thread leaves out.
  out << "| figure | CPU time | wall time | goal |\n|---|---|---|---|\n";
  auto row = [&](const std::string& figure, const std::string& cpu, const std::string& wall,
                 const std::string& goal) {
    out << "| " << figure << " | " << cpu << " | " << wall << " | " << goal << " |\n";
  };
  // Makes one cell: 2.4 ms over 2 ms with limit 1.3 reads "1.20 = 2.400 / 2.000 ms (met)" in the
  // CPU column. A denominator of zero gives the missing text instead of a division.
  auto ratioText = [&](const std::string& num, const std::string& den, bool cpu, double limit) {
    const auto a = TimeMs(num, cpu), b = TimeMs(den, cpu);
    if (!a || !b || *b <= 0) return "not run (" + (a ? den : num) + " missing)";
    const double r = *a / *b;
    std::string verdict;
    // Judged before rounding, so 1.304 against 1.3 prints as 1.30 and still misses.
    if (limit > 0 && cpu) verdict = r <= limit ? " (met)" : " (MISSED)";
    return Fixed(r, 2) + " = " + Fixed(*a, 3) + " / " + Fixed(*b, 3) + " ms" + verdict;
  };
  // "limit" 0 means the ratio has no pass mark of its own.
  auto ratio = [&](const std::string& figure, const std::string& num, const std::string& den,
                   double limit, const std::string& goal) {
    row(figure, ratioText(num, den, true, limit), ratioText(num, den, false, limit), goal);
  };
  auto time = [&](const std::string& key, bool cpu) {
    const auto t = TimeMs(key, cpu);
    return t ? Fixed(*t, 3) + " ms" : std::string("not run");
  };

  for (long n : Args("BM_CrowdStep"))
    if (TimeMs(Key("BM_RawDetourCrowd", n), false))
      ratio("crowd step / raw Detour, N=" + std::to_string(n), Key("BM_CrowdStep", n),
            Key("BM_RawDetourCrowd", n), 1.3, "<= 1.3");
  ratio("level frame / raw Detour, N=1000", "BM_LevelFrame/1000", "BM_RawDetourCrowd/1000", 2.5,
        "<= 2.5");
  ratio("level frame / raw Detour, N=4000", "BM_LevelFrame/4000", "BM_RawDetourCrowd/4000", 1.5,
        "<= 1.5");
  ratio("level frame N=2000 / N=1000", "BM_LevelFrame/2000", "BM_LevelFrame/1000", 2.2, "<= 2.2");
  ratio("animation of 2000 seen fans / the same without crowd shortcuts", "BM_AnimateSeen/2000",
        "BM_AnimateSeenExact/2000", 1.0 / 3, "<= 0.33");
  // A benchmark that ran, but not at these sizes, gets a row naming a missing result.
  for (const char* f : {"BM_CrowdStep", "BM_RawDetourCrowd", "BM_LevelFrame", "BM_PhysicsStep",
                        "BM_PhysicsStepSameDensity", "BM_PhysicsQuery"})
    if (!Args(f).empty())
      ratio(std::string(f) + " N=2000 / N=1000", std::string(f) + "/2000", std::string(f) + "/1000",
            0, "about 2 (linear)");

  {
    // Physics time inside the level frame (its counter), not the frame's.
    const auto a = Counter("BM_LevelFrame/4000", "physicsMs");
    const auto b = Counter("BM_LevelFrame/2000", "physicsMs");
    std::string text = "not run (BM_LevelFrame/2000 and /4000 with physicsMs needed)";
    if (a && b && *b > 0) {
      const double r = *a / *b;
      text = Fixed(r, 2) + " = " + Fixed(*a, 3) + " / " + Fixed(*b, 3) + " ms" +
             (r <= 2.1 ? " (met)" : " (MISSED)");
    }
    row("physics 4000/2000 (BM_LevelFrame physicsMs)", text, text, "<= 2.1");
  }

  const auto renderArgs = Args("BM_RenderFrame");
  if (renderArgs.size() >= 2) {
    const long lo = renderArgs.front(), hi = renderArgs.back();
    const auto a = Counter(Key("BM_RenderFrame", lo), "draw_calls");
    const auto b = Counter(Key("BM_RenderFrame", hi), "draw_calls");
    if (a && b) {
      // Flat means exactly equal: a single extra draw call at the larger size is a miss.
      const std::string calls =
          Fixed(*a, 0) + " -> " + Fixed(*b, 0) + (*a == *b ? " (met)" : " (MISSED)");
      row("render frame draw calls, N=" + std::to_string(lo) + " -> N=" + std::to_string(hi), calls,
          calls, "flat");
    }
    ratio("render frame time N=" + std::to_string(hi) + " / N=" + std::to_string(lo),
          Key("BM_RenderFrame", hi), Key("BM_RenderFrame", lo), 0, "-");
  } else {
    row("render frame draw calls", "not run", "not run", "flat");
  }

  // The level as a player sees it: draw calls must not follow the fans.
  {
    const auto lo = Counter("BM_LevelFrameSeen/100", "draw_calls");
    const auto hi = Counter("BM_LevelFrameSeen/4000", "draw_calls");
    if (lo && hi && *lo > 0) {
      // Some growth is let through here: 42 calls against 40 is 1.05 and passes, 50 against 40 is
      // 1.25 and does not.
      const double r = *hi / *lo;
      const std::string calls = Fixed(r, 2) + " = " + Fixed(*hi, 0) + " / " + Fixed(*lo, 0) +
                                (r <= 1.1 ? " (met)" : " (MISSED)");
      row("seen level frame draw calls, N=4000 / N=100", calls, calls, "<= 1.1");
    } else {
      row("seen level frame draw calls, N=4000 / N=100", "not run", "not run", "<= 1.1");
    }
    for (long n : Args("BM_LevelFrameSeen")) {
      const std::string key = Key("BM_LevelFrameSeen", n);
      std::string split;
      // The first pair spells out its type so that the type of the whole list can be deduced.
      // Counters the run did not report are left out of the split.
      for (const auto& [counter, label] :
           {std::pair<const char*, const char*>{"physicsMs", "physics"},
            {"navMs", "nav"},
            {"animMs", "anim"},
            {"renderBuildMs", "render build"},
            {"glSubmitMs", "GL submit"},
            {"gpuWaitMs", "GPU wait"}})
        if (const auto v = Counter(key, counter))
          split += (split.empty() ? "" : ", ") + std::string(label) + " " + Fixed(*v, 2);
      const auto calls = Counter(key, "draw_calls");
      if (calls) split += "; " + Fixed(*calls, 0) + " calls";
      row("seen level frame N=" + std::to_string(n) + ", ms per frame: " + split, time(key, true),
          time(key, false), "split");
    }
  }

  for (long n : Args("BM_LevelLoad")) {
    const std::string key = Key("BM_LevelLoad", n);
    const auto t = TimeMs(key, false);
    // The goal is held against wall time here, unlike the ratios, which are judged on CPU time.
    row("level load, level " + std::to_string(n) + " (parse, objects, navmesh)", time(key, true),
        time(key, false) + (t && *t < 150 ? " (met)" : " (MISSED)"), "< 150 ms");
  }
  for (long n : {64L, 256L}) {
    const std::string key = Key("BM_AreaPath", n);
    row("grid path search " + std::to_string(n) + " x " + std::to_string(n) + ", 30 % blocked",
        time(key, true), time(key, false), "time per search");
  }
}

}  // namespace BenchAll
