#pragma once

// The sections of a project file that hold the electronic cam profiles:
// [ECAM] and one [Profile_<n>] per profile.

#include <string>

bool IsCamSection(const std::string& name);
