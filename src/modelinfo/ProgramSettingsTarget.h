#pragma once
#include "modelinfo/ModelLockTarget.h"
#include "modelinfo/ModelSettingsTarget.h"

#include <osg/observer_ptr>
#include <osg/ref_ptr>
#include <osgViewer/View>

#include <functional>

class BexaKeySwitchMatrixManipulator;

/** The running program as a model's record sees it: GlobalSettings, the view's navigation
    modes and the main window's locks. Branding and the resource bar have no effect until
    their managers exist. */
class ProgramSettingsTarget : public ModelSettingsTarget
{
public:
    /** Acts on `view` (null: BexaViewer::instance at each call) and on `locks` (null: no
        window until setLockTarget gives one). */
    explicit ProgramSettingsTarget(osgViewer::View* view = nullptr, ModelLockTarget* locks = nullptr);

    void setLockTarget(ModelLockTarget* locks) override;

    void setBrandingShown(bool shown) override;
    void setNarrativeLoop(bool loop) override;
    void setCollisionEnabled(bool enabled) override;
    void setNarrativeBarsShown(bool shown) override;
    /** Opens or closes the resource bar through `control` (nothing until one is given). */
    void setResourceBarShown(bool shown) override
    {
        if (_resourceBar) _resourceBar(shown);
    }
    void setResourceBarControl(std::function<void(bool)> control) { _resourceBar = std::move(control); }
    void setStartView(const osg::Matrixd& matrix) override;
    osg::Matrixd getCurrentView() const override;
    void setContentCreatorLocked(bool locked) override;
    void setRestrictedToCurrent(bool restricted) override;

    double getFieldOfView() const override;
    void setFieldOfView(double value) override;
    double getEyeHeight() const override;
    void setEyeHeight(double value) override;
    double getNearClip() const override;
    void setNearClip(double value) override;
    double getFarClip() const override;
    void setFarClip(double value) override;
    double getFlightAccelerationFactor() const override;
    void setFlightAccelerationFactor(double value) override;

private:
    osgViewer::View* view() const;
    /** The key switch when it is the view's manipulator (not while a narrative plays). */
    BexaKeySwitchMatrixManipulator* keySwitch() const;

    bool _ownView;
    osg::observer_ptr<osgViewer::View> _view;
    osg::ref_ptr<ModelLockTarget> _locks;
    std::function<void(bool)> _resourceBar;
};
