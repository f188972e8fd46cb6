#pragma once

// The motion program of the project (its [Program] section). The program
// editor comes with the document editors.

#include "framework/doc/Document.h"

class CProgramDoc : public CDocument {};
