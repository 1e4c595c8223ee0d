#pragma once
#include <vector>

// Order statistics of a sample, in the sample's own unit.
struct Summary {
  int Count = 0;
  double Mean = 0;
  double P50 = 0;
  double P99 = 0;
  double Max = 0;
};

// Nearest-rank percentile (q from 0 to 1) of the values; 0 for an empty sample.
double Percentile(std::vector<double> values, double q);
Summary Summarize(const std::vector<double>& values);
double Median(const std::vector<double>& values);
