#pragma once
#include <optional>
#include <string>

class GlobalSettings;

/** The numbers of the navigation settings window's fields, each read from the start of its text
    (`readLeadingDouble`: text that does not start with a number reads as 0). */
struct NavigationSettingsForm
{
    double fieldOfView = 0.0;
    double eyeHeight = 0.0;
    double lodScale = 0.0;
    double nearClip = 0.0;
    double farClip = 0.0;
    double flightFactor = 0.0;

    /** Reads the six field texts (UTF-8). */
    static NavigationSettingsForm fromTexts(const std::string& fieldOfView, const std::string& eyeHeight,
                                            const std::string& lodScale, const std::string& nearClip,
                                            const std::string& farClip, const std::string& flightFactor);
};

/** What OK applies: every value that passed its rule, the far plane as the far rule gives it;
    an empty value leaves its setting as it is. */
struct NavigationSettingsChange
{
    std::optional<double> fieldOfView;
    std::optional<double> eyeHeight;
    std::optional<double> lodScale;
    std::optional<double> nearClip;
    std::optional<double> farClip;
    std::optional<double> flightFactor;

    /** The window's rules against the planes in use: a field of view of 10 to 120 degrees; eye
        height, level-of-detail scale, near plane and flight factor above 0; every value finite.
        The far plane is taken when it lies beyond the near plane that results; otherwise it is
        left alone while that near plane stays before the old far plane, and put 0.1 beyond the
        near plane when it does not. A near plane for which no usable pair of planes results
        (`GlobalSettings::clipPlanesUsable`) is refused with the far plane that went with it. */
    static NavigationSettingsChange decide(const NavigationSettingsForm& typed, double currentNear, double currentFar);

    /** Applies the change through the setters of `settings`, which check every value once more;
        the planes go in the order that keeps the near plane before the far one at every step. */
    void applyTo(GlobalSettings& settings) const;
    /** The same for any target of the viewing values (a model's record applied at a load): the
        field of view, the eye height, the planes and the flight factor, without the
        level-of-detail scale. */
    template <typename Target> void applyViewingTo(Target& target) const;
};

template <typename Target> void NavigationSettingsChange::applyViewingTo(Target& target) const
{
    if (fieldOfView) target.setFieldOfView(*fieldOfView);
    if (eyeHeight) target.setEyeHeight(*eyeHeight);
    // Each setter checks its plane against the other one in use: a far plane that moves out goes
    // first (a near plane beyond the old far one is refused until it has), one that moves in last.
    if (farClip && *farClip > target.getFarClip())
    {
        target.setFarClip(*farClip);
        if (nearClip) target.setNearClip(*nearClip);
    }
    else
    {
        if (nearClip) target.setNearClip(*nearClip);
        if (farClip) target.setFarClip(*farClip);
    }
    if (flightFactor) target.setFlightAccelerationFactor(*flightFactor);
}
