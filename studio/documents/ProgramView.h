#pragma once

// The program editor's view; it comes with the document editors.

#include "framework/doc/View.h"

class CProgramView : public CView {};
