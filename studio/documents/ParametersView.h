#pragma once

// The parameter grid's view; it comes with the document editors.

#include "framework/doc/View.h"

class CParametersView : public CView {};
