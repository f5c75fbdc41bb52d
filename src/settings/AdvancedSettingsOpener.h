#pragma once

/** Whoever opens the "Advanced Settings" window for the navigation settings window's button
    (its holder, which lives with the scene controller above this folder). */
class AdvancedSettingsOpener
{
public:
    virtual ~AdvancedSettingsOpener() = default;
    /** Shows the advanced window modally and returns when it is closed. */
    virtual void showAdvanced() = 0;
};
