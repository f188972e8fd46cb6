#pragma once

// KivoStudio's resources for the framework: strings (command prompts,
// status panes, file names and formats), the main menu with its keys, the
// tool bar and the status bars' dialog template.

// Registers them; the application object does so when it is made.
void RegisterProgramResources();
