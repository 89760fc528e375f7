// Behaviour: the base of every game component. Adds routines and delayed calls
// to the engine hooks of Component.
#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"

#include <string>

namespace platform {

class Behaviour : public Component {
public:
    // Runs the routine up to its first wait now; the engine resumes it later.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();
    // Calls the registered operation `operation` (no argument) after `seconds` of game time.
    void Invoke(const std::string& operation, float seconds);
    void CancelInvoke();
    bool IsInvoking(const std::string& operation) const;
};

} // namespace platform
