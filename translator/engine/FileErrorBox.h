#pragma once

// The message box that tells the user a file could not be written.

#include <string>
#include <system_error>

void ShowFileErrorBox(const std::string& fileName, std::error_code error);
