// The checks of what the user types into the chart view's "Trigger" and
// "Graph Setting" grids, before the grids keep it.

#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "studio/charts/ChartsView.h"
#include "studio/charts/TraceRules.h"
#include "studio/support/Conversions.h"
#include "studio/support/Translate.h"

namespace {

constexpr int kMinSamplingUs = 250;
// The sampling code 65535 times 125, the largest code that four hexadecimal digits can carry.
constexpr int kMaxSamplingUs = 8191875;
constexpr int kSamplingStepUs = 125;
// 65535 times 12500, the time scale at which SamplingCodeOfScale arrives at that same largest
// code.
constexpr long long kMaxTimeScaleUs = 819187500;

// A message box of OK and Cancel whose Cancel refuses the edit.
bool Confirm(const QString& message) {
    return AfxMessageBox(TranslateString(message), MB_OKCANCEL) == IDOK;
}

void Refuse(const char* message, bool* pCancel) {
    AfxMessageBox(TranslateString(QString::fromUtf8(message)));
    *pCancel = true;
}

}  // namespace

void CChartsView::OnTriggerValidateEdit(int nRow, int /*nCol*/, bool* pCancel) {
    CGridCtrl& grid = *m_gridTrigger;
    const QString text = grid.GetEditText();
    if (nRow < 3 || nRow > 5) return;
    if (!IsValidInteger(text)) return Refuse("Non-numerical characters entered.\nChange the input", pCancel);
    if (nRow == 3) {
        // Source 11 takes only 0 or 1 and refuses anything else without a message. For the other
        // sources the range is checked during the set-up, because it depends on the drive's scale
        // factors.
        if (TriggerCell(1, 2) == QLatin1String("11") && text != QLatin1String("0") &&
            text != QLatin1String("1"))
            *pCancel = true;
        return;
    }
    if (nRow == 4) {
        // More than three characters count as 100, which the next check refuses, so long input is
        // never converted.
        const int percent = text.size() > 3 ? 100 : ValidIntegerValue(text);
        if (percent < 0 || percent > 99)
            return Refuse("The Pre-trigger set is out of limit (0-99)[%].", pCancel);
        // Column 2 holds tenths of a percent, which equals a number of samples out of the 1000
        // read: 25 percent gives 250.
        grid.SetTextMatrix(4, 2, QString::number(percent * 10));
        return;
    }
    // Text longer than the seven digits of 8191875 counts as one past the maximum instead of being
    // converted.
    int us = text.size() > 7 ? kMaxSamplingUs + 1 : ValidIntegerValue(text);
    bool accepted = true;
    if (us < kMinSamplingUs) {
        accepted = Confirm(
            "The Sampling Time is not in the setting range(minimum value).\n Clicking the OK button will set "
            "the "
            "Sampling Time to the minimum 250[\u00b5s].");
        us = kMinSamplingUs;
    } else if (us > kMaxSamplingUs) {
        accepted = Confirm(
            "The Sampling Time is not in the setting range(minimum value).\n Clicking the OK button will set "
            "the "
            "Sampling Time to the maximum 8191875[\u00b5s].");
        us = kMaxSamplingUs;
    } else if (us % kSamplingStepUs != 0) {
        // Rounds down to a whole step: 300 leaves a remainder of 50 and becomes 250. The result
        // cannot drop below the minimum, as 250 is itself a multiple of 125.
        us -= us % kSamplingStepUs;
        accepted = Confirm(
            "The Sampling Time using multiples of 125[\u00b5s].\nClicking the OK button will set the "
            "Sampling Time "
            "to " +
            QString::number(us) + "[\u00b5s].");
    }
    if (!accepted) {
        *pCancel = true;
        return;
    }
    // Only an accepted entry gets here. The edit text takes the corrected time and column 2 its
    // sampling code, so 1000 microseconds gives 8.
    grid.SetEditText(QString::number(us));
    grid.SetTextMatrix(5, 2, QString::number(us / kSamplingStepUs));
}

void CChartsView::OnGraphValidateEdit(int nRow, int nCol, bool* pCancel) {
    CGridCtrl& grid = *m_gridGraph;
    const QString text = grid.GetEditText();
    if (nCol == 2) {
        // Saving is offered only when there are samples; the chart is cleared whatever the answer.
        if (!m_arrSamples.empty() &&
            AfxMessageBox(
                TranslateString("The change will erase the graph.\nDo you want to save the graph ?"),
                MB_YESNO | MB_ICONQUESTION) == IDYES)
            OnSaveChart();
        ClearChart();
        return;
    }
    if (nCol != 3) return;
    if (text.trimmed().startsWith('-')) return Refuse("Invalid number.", pCancel);
    if (nRow != 1) {
        if (!IsValidInteger(text)) Refuse("Invalid number.", pCancel);
        return;
    }
    if (!IsDecimalNumber(text)) return Refuse("Invalid number.", pCancel);
    const qsizetype point = text.indexOf('.');
    const QString integerPart = point < 0 ? text : text.left(point);
    // Seven or more characters without a point, or more than six in front of it, count as 819188.
    // That lies just past the limit of 819187.5, so the maximum branch below takes them.
    const bool tooLong = (point < 0 && text.size() >= 7) || point > 6;
    const double integer = tooLong ? 819188 : integerPart.toDouble();
    // Milliseconds become whole microseconds and any finer part is cut off: 0.25 gives 250.
    long long us = static_cast<long long>(text.toDouble() * 1000);
    bool accepted = true;
    if (us > kMaxTimeScaleUs || integer > 819187.5) {
        accepted = Confirm(
            "The Sampling Time is not in the setting range(minimum value).\n Clicking the OK button will set "
            "the "
            "Sampling Time to the maximum 819187.5[ms].");
        us = kMaxTimeScaleUs;
        if (accepted) grid.SetEditText(QString::asprintf("%0.3f", us / 1000.0));
    } else if (us < kMinSamplingUs) {
        accepted = Confirm(
            "The Sampling Time is not in the setting range(minimum value).\n Clicking the OK button will set "
            "the "
            "Sampling Time to the minimum 0.250[ms].");
        us = kMinSamplingUs;
        if (accepted) grid.SetEditText(QString::asprintf("%0.3f", us / 1000.0));
    }
    if (!accepted) {
        *pCancel = true;
        return;
    }
    // 100 ms per division is 100000 microseconds and gives code 8, one sample per millisecond, so
    // 1000 samples fill ten divisions.
    grid.SetTextMatrix(1, 6, QString::number(trace::SamplingCodeOfScale(us)));
}
