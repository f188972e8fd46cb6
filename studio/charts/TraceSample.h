#pragma once

// One sample of a trace: its time, the two channels' values in drive
// counts, and the two I/O curves' levels with the step heights behind them.

struct TraceSample {
    double dTime = 0;    // ms
    double dValue1 = 0;  // channel 1, drive counts
    double dValue2 = 0;  // channel 2, drive counts
    double dIO1 = 0;     // the I/O 1 curve's level
    double dIO2 = 0;
    int nIO1Level = 0;  // the I/O 1 step height while its signal is on, else 0
    int nIO2Level = 0;
};
