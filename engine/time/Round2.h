#pragma once
// Simulated time is kept in seconds with a resolution of 0.01 s: every delay
// and elapsed time is rounded this way whenever it is stored.

// floor(x * 100 + 0.5) / 100.
double round2(double x);
