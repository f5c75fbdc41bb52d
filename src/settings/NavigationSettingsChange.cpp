#include "settings/NavigationSettingsChange.h"

#include "common/LeadingNumbers.h"
#include "settings/GlobalSettings.h"

#include <cmath>

namespace
{
// An infinity read from "inf" or "1e999" passes every "above 0" test and would reach the
// projection and the navigation modes.
std::optional<double> positive(double value)
{
    if (std::isfinite(value) && value > 0.0) return value;
    return std::nullopt;
}

// The far rule, against the near plane `zNear` that results from the near field: a typed far
// plane beyond it that makes a usable pair is taken; otherwise the old far plane stays while it
// lies beyond the near plane, and one 0.1 beyond the near plane takes its place when it does not.
std::optional<double> farPlaneFor(double zNear, double typed, double currentFar)
{
    if (std::isfinite(typed) && typed > zNear && GlobalSettings::clipPlanesUsable(zNear, typed)) return typed;
    if (zNear < currentFar) return std::nullopt;
    return zNear + 0.1;
}
}

NavigationSettingsForm NavigationSettingsForm::fromTexts(const std::string& fieldOfView, const std::string& eyeHeight,
                                                         const std::string& lodScale, const std::string& nearClip,
                                                         const std::string& farClip, const std::string& flightFactor)
{
    NavigationSettingsForm form;
    form.fieldOfView = readLeadingDouble(fieldOfView);
    form.eyeHeight = readLeadingDouble(eyeHeight);
    form.lodScale = readLeadingDouble(lodScale);
    form.nearClip = readLeadingDouble(nearClip);
    form.farClip = readLeadingDouble(farClip);
    form.flightFactor = readLeadingDouble(flightFactor);
    return form;
}

NavigationSettingsChange NavigationSettingsChange::decide(const NavigationSettingsForm& typed, double currentNear,
                                                          double currentFar)
{
    NavigationSettingsChange change;
    if (typed.fieldOfView >= 10.0 && typed.fieldOfView <= 120.0) change.fieldOfView = typed.fieldOfView;
    change.eyeHeight = positive(typed.eyeHeight);
    change.lodScale = positive(typed.lodScale);
    change.nearClip = positive(typed.nearClip);
    change.flightFactor = positive(typed.flightFactor);

    change.farClip = farPlaneFor(change.nearClip.value_or(currentNear), typed.farClip, currentFar);
    if (change.nearClip && !GlobalSettings::clipPlanesUsable(*change.nearClip, change.farClip.value_or(currentFar)))
    {
        // As if the near plane's setter had refused it: the far rule runs against the old one.
        change.nearClip.reset();
        change.farClip = farPlaneFor(currentNear, typed.farClip, currentFar);
    }
    if (!change.nearClip && change.farClip && !GlobalSettings::clipPlanesUsable(currentNear, *change.farClip))
        change.farClip.reset();
    return change;
}

void NavigationSettingsChange::applyTo(GlobalSettings& settings) const
{
    if (lodScale) settings.setLODScale(*lodScale);
    applyViewingTo(settings);
}
