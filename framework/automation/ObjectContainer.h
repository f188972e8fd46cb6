#pragma once

// A Qt object as a container of controls, for a peer that works on a form's
// controls through automation (the translation control's TranslateObject).
// Its controls are the object's direct children that carry a "caption"
// property, in child order. Each is an automation object with one member,
// Caption (dispatch id 1, a string, get and put), bound to that property.
// The container and its controls follow the Qt objects: once one is deleted,
// calls on it fail with E_UNEXPECTED.
//
// GUI thread only.

#include "framework/automation/IOleContainer.h"
#include "platform/com/ComPtr.h"

class QObject;

namespace framework {

platform::com::ComPtr<IOleContainer> makeObjectContainer(QObject* form);

}  // namespace framework
