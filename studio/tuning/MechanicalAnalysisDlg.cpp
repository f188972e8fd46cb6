#include "studio/tuning/MechanicalAnalysisDlg.h"

#include "studio/tuning/TuningResource.h"

CMechanicalAnalysisDlg::CMechanicalAnalysisDlg() : CDialog(IDD_MECHANICAL_ANALYSIS) {}
