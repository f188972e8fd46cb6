#pragma once

// The chart window's resources: its tool bar and its commands' prompts.
// Registered once at start-up, with the program's other resources.

void RegisterChartWindowResources();
