/*
 * Applies a model's settings to the running program. Each setter looks up its receiver at call
 * time (the narrative and branding managers, the view's camera manipulator, the main window's lock
 * target) and does nothing when that receiver is absent. The collision flag and the viewing values
 * are the exception: they go straight to GlobalSettings::instance. The view is either the one
 * given to the constructor, held weakly, or BexaViewer::instance fetched anew on each call. The
 * navigation-mode locks reach the modes through the key switch manipulator.
 */
#include "modelinfo/ProgramSettingsTarget.h"

#include "overlays/BrandingManager.h"

#include "narratives/NarrativeManager.h"
#include "narratives/NarrativePlayer.h"

#include "navigation/BexaBaseManipulator.h"
#include "navigation/BexaKeySwitchMatrixManipulator.h"
#include "scene/BexaViewer.h"
#include "settings/GlobalSettings.h"

// _ownView records whether a view was given. Without one, view() reads the viewer singleton on
// every call, so it finds a viewer made after this target.
ProgramSettingsTarget::ProgramSettingsTarget(osgViewer::View* view, ModelLockTarget* locks)
    : _ownView(view != nullptr), _view(view), _locks(locks)
{
}

void ProgramSettingsTarget::setLockTarget(ModelLockTarget* locks) { _locks = locks; }

osgViewer::View* ProgramSettingsTarget::view() const
{
    // A given view that has since been deleted yields null here through the observer pointer; the
    // code does not fall back to the singleton in that case.
    if (_ownView) return _view.get();
    return BexaViewer::instance;
}

BexaKeySwitchMatrixManipulator* ProgramSettingsTarget::keySwitch() const
{
    osgViewer::View* v = view();
    // The cast yields null when some other manipulator is installed, and the lock setters then
    // leave the navigation modes alone.
    return v ? dynamic_cast<BexaKeySwitchMatrixManipulator*>(v->getCameraManipulator()) : nullptr;
}

void ProgramSettingsTarget::setNarrativeLoop(bool loop)
{
    if (NarrativeManager::instance && NarrativeManager::instance->player)
        NarrativeManager::instance->player->setLoop(loop);
}

void ProgramSettingsTarget::setBrandingShown(bool shown)
{
    if (BrandingManager::instance) BrandingManager::instance->setVisible(shown);
}

void ProgramSettingsTarget::setNarrativeBarsShown(bool shown)
{
    if (!NarrativeManager::instance) return;
    if (shown)
        NarrativeManager::instance->showBars();
    else
        NarrativeManager::instance->hideBars();
}

void ProgramSettingsTarget::setCollisionEnabled(bool enabled) { GlobalSettings::instance->collisionEnabled = enabled; }

void ProgramSettingsTarget::setStartView(const osg::Matrixd& matrix)
{
    osgViewer::View* v = view();
    if (v && v->getCameraManipulator()) v->getCameraManipulator()->setByMatrix(matrix);
}

osg::Matrixd ProgramSettingsTarget::getCurrentView() const
{
    osgViewer::View* v = view();
    // getMatrix gives the same camera-to-world form that setStartView passes to setByMatrix, so a
    // stored view can be applied back unchanged.
    if (v && v->getCameraManipulator()) return v->getCameraManipulator()->getMatrix();
    return osg::Matrixd();
}

void ProgramSettingsTarget::setContentCreatorLocked(bool locked)
{
    if (_locks.valid())
    {
        // Locking disables both the content creator entry and frame resizing; unlocking enables
        // both again.
        _locks->setContentCreatorEnabled(!locked);
        _locks->setFrameResizable(!locked);
    }
    // Only the modes registered under keys '1' and '2' that are BexaBaseManipulators are touched.
    // Modes under any other key keep their collisionAllowed value.
    if (BexaKeySwitchMatrixManipulator* keys = keySwitch())
        for (int key : {'1', '2'})
            if (BexaBaseManipulator* mode = dynamic_cast<BexaBaseManipulator*>(keys->getMatrixManipulatorWithKey(key)))
                mode->collisionAllowed = !locked;
}

void ProgramSettingsTarget::setRestrictedToCurrent(bool restricted)
{
    if (_locks.valid()) _locks->setImportEnabled(!restricted);
    // Import is disabled through the window and input through the key switch. When the key switch
    // is not the view's manipulator, only the import step happens.
    if (BexaKeySwitchMatrixManipulator* keys = keySwitch()) keys->inputEnabled = !restricted;
}

// The viewing values pass straight through, so GlobalSettings decides which values a setter
// accepts.
double ProgramSettingsTarget::getFieldOfView() const { return GlobalSettings::instance->getFieldOfView(); }
void ProgramSettingsTarget::setFieldOfView(double value) { GlobalSettings::instance->setFieldOfView(value); }
double ProgramSettingsTarget::getEyeHeight() const { return GlobalSettings::instance->getEyeHeight(); }
void ProgramSettingsTarget::setEyeHeight(double value) { GlobalSettings::instance->setEyeHeight(value); }
double ProgramSettingsTarget::getNearClip() const { return GlobalSettings::instance->getNearClip(); }
void ProgramSettingsTarget::setNearClip(double value) { GlobalSettings::instance->setNearClip(value); }
double ProgramSettingsTarget::getFarClip() const { return GlobalSettings::instance->getFarClip(); }
void ProgramSettingsTarget::setFarClip(double value) { GlobalSettings::instance->setFarClip(value); }
double ProgramSettingsTarget::getFlightAccelerationFactor() const
{
    return GlobalSettings::instance->getFlightAccelerationFactor();
}
void ProgramSettingsTarget::setFlightAccelerationFactor(double value)
{
    GlobalSettings::instance->setFlightAccelerationFactor(value);
}
