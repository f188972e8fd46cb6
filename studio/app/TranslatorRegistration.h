#pragma once

// The translation control that KivoStudio uses is the one installed beside
// it. At start-up the program registers that library when the registry names
// no library for the control's class or another one (a second build, an
// older installation), so a fresh machine needs no separate registration step.

#include <filesystem>

// True when the control's class is registered to `library` (or has just been).
bool EnsureTranslatorRegistered(const std::filesystem::path& library);
