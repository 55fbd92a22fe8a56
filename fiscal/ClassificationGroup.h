#pragma once
// The dimension group that keeps treasury classification n: 0 indicator
// classes (group 6), 1 expenditure categories (7), 2 business departments (8).

constexpr int ClassificationGroup(int classification)
{
    return classification + 6;
}
