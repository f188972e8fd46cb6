#include "studio/tuning/MechanicalAnalysisDlg.h"

#include "studio/Resource.h"

CMechanicalAnalysisDlg::CMechanicalAnalysisDlg() : CDialog(IDD_MECHANICAL_ANALYSIS) {}
