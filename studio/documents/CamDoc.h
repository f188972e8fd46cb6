#pragma once

// The electronic cam profiles of the project ([ECAM] and its profiles). The
// cam editors come with the document editors.

#include "framework/doc/Document.h"

class CCamDoc : public CDocument {};
