#pragma once

// The window placement as tracemon keeps it in its profile: ten unsigned
// numbers "flags,show command,min x,min y,max x,max y,left,right,top,bottom".

#include <QString>
#include <optional>

#include "framework/frame/WindowPlacement.h"

QString PlacementToText(const WINDOWPLACEMENT& wp);
// Nothing unless all ten numbers are there.
std::optional<WINDOWPLACEMENT> PlacementFromText(const QString& text);
