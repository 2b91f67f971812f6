#include "engine/stages/DriftTable.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Each row is a sum of the first ten harmonics of the table period with amplitudes 1/k and
    // fixed random phases, shifted to zero mean and scaled so that its peak is exactly 1. The
    // phases were picked so that every row meets the limits on its trough and RMS value.
    constexpr int numHarmonics = 10;

    constexpr double harmonicPhases[DriftTable::numRows][numHarmonics] {
        { 5.0072, 2.9854, 6.2631, 0.2491, 3.8841, 1.6921, 2.7161, 4.8490, 3.6071, 4.3930 },
        { 5.1274, 2.3640, 1.9137, 5.4047, 4.6804, 2.1055, 2.6953, 5.6564, 1.1265, 4.0722 },
        { 0.3129, 5.0985, 0.9455, 1.2648, 0.3328, 0.6289, 3.0662, 0.6563, 0.5130, 2.3509 },
        { 0.6737, 3.5284, 2.3764, 3.9859, 4.6869, 4.5209, 5.1561, 1.7305, 1.5627, 2.0033 },
    };
} // namespace

DriftTable::DriftTable()
{
    constexpr double twoPi = 6.283185307179586476925;

    for (int r = 0; r < numRows; ++r)
    {
        double values[rowLength];
        double sum = 0.0;

        for (int i = 0; i < rowLength; ++i)
        {
            double v = 0.0;

            for (int k = 1; k <= numHarmonics; ++k)
                v += std::cos (twoPi * k * i / rowLength + harmonicPhases[r][k - 1]) / k;

            values[i] = v;
            sum += v;
        }

        const auto mean = sum / rowLength;
        const auto peak = *std::max_element (values, values + rowLength) - mean;

        for (int i = 0; i < rowLength; ++i)
            rows[r][i] = (float) ((values[i] - mean) / peak);
    }
}

const DriftTable driftTable;
