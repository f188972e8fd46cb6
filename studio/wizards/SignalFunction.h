#pragma once

// An automatic signal function of the drive as the Inputs and Outputs pages
// of the set-up wizard list it: its name, the parameter and the digit that
// hold its allocation code, the control modes it is shown in, its tool tip.

#include <QString>

enum class SignalShown { Always, PulseTrainOnly, Never, ExceptPulseTrain };

struct SignalFunction {
    const char* name;
    int parameter;  // index into the page's parameter values
    int digit;
    SignalShown shown;
    const char* tip;  // null: none
};

// Whether a function's row is hidden in pulse-train mode or in the others.
bool IsSignalHidden(SignalShown shown, bool bPulseTrain);
// The function's allocation code in the page's parameter values.
int SignalCode(const QString values[], const SignalFunction& function);
void SetSignalCode(QString values[], const SignalFunction& function, int nCode);
