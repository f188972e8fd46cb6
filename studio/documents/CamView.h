#pragma once

// The cam list's view; it comes with the document editors.

#include "framework/doc/View.h"

class CCamView : public CView {};
