/*
 * Computes nearest-rank order statistics; Median and Summarize both go through Percentile, which
 * sorts its own copy.
 */
#include "bench/stats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

double Percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // The rank is ceil(q·n), clamped to 1..n and used one-based. For 10 values, q 0.9 gives rank 9,
  // and q 0 gives the smallest value.
  const auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

double Median(const std::vector<double>& values) { return Percentile(values, 0.5); }

Summary Summarize(const std::vector<double>& values) {
  Summary s;
  s.Count = static_cast<int>(values.size());
  if (values.empty()) return s;
  s.Mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
  s.P50 = Percentile(values, 0.5);
  s.P99 = Percentile(values, 0.99);
  s.Max = *std::max_element(values.begin(), values.end());
  return s;
}
