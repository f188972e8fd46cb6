#pragma once

// The drive parameters of the project (its [Parameters] section). The
// parameter grid comes with the document editors.

#include "framework/doc/Document.h"

class CParametersDoc : public CDocument {};
