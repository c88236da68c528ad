#pragma once

#include <vector>

namespace pixtora::bench {

// Where the middle of a set of figures lies and how far the middle half of them spreads.
struct Quartiles {
    // A quarter of the figures lie below it.
    double lower = 0;
    double median = 0;
    // A quarter of the figures lie above it.
    double upper = 0;
};

// The quartiles of the values, each between the two values nearest to its rank
// (linear interpolation, as spreadsheets and numpy take them); all 0 when there are none.
Quartiles QuartilesOf(std::vector<double> values);

}  // namespace pixtora::bench
