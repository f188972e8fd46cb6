#pragma once

// A list's columns as wide as what they show: each column of a tree or
// list view set to the width its title and its rows' texts need, and the
// width the list needs to show them side by side, for the window that holds
// it to be made at least that wide.

#include <span>

class QTreeView;

// Fits the columns, each at least as wide as `least` gives it (the widths
// a template sets); the width of the list with every column whole (its
// frame and a vertical scroll bar's room included).
int FitListColumns(QTreeView& list, std::span<const int> least = {});
