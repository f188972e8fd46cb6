#pragma once

// The main frame's placement as QF-Net keeps it in its profile: twelve
// decimal numbers "length,flags,show command,min x,min y,max x,max y,top,
// bottom,left,right,placement flag".

#include <QString>
#include <optional>

#include "framework/frame/WindowPlacement.h"

struct SavedPlacement {
    WINDOWPLACEMENT placement;
    int flag = 0;
};

QString PlacementToText(const SavedPlacement& saved);
// Nothing unless the text holds exactly twelve numbers.
std::optional<SavedPlacement> PlacementFromText(const QString& text);
