/*
 * Tells whether a signal function's row is hidden, and reads or writes its allocation code as one
 * hexadecimal digit inside a parameter's text.
 */
#include "studio/wizards/SignalFunction.h"

#include "studio/support/Conversions.h"
#include "studio/wizards/ParamText.h"

bool IsSignalHidden(SignalShown shown, bool bPulseTrain) {
    switch (shown) {
        case SignalShown::Never:
            return true;
        case SignalShown::PulseTrainOnly:
            return !bPulseTrain;
        case SignalShown::ExceptPulseTrain:
            return bPulseTrain;
        default:
            return false;
    }
}

int SignalCode(const QString values[], const SignalFunction& function) {
    return HexDigitValue(ParamDigit(values[function.parameter], function.digit));
}

void SetSignalCode(QString values[], const SignalFunction& function, int nCode) {
    // Only the first character of the hex text is stored, so nCode has to fit a single digit.
    SetParamDigit(values[function.parameter], function.digit, LongToHex(nCode)[0]);
}
