#include "modelinfo/ModelInformationManager.h"

#include "modelinfo/ContentCreatorDialog.h"
#include "modelinfo/ContentCreatorForm.h"
#include "modelinfo/ProgramSettingsTarget.h"

#include "settings/NavigationSettingsChange.h"

#include <osg/Group>
#include <osg/Notify>

#include <optional>
#include <sstream>

ModelInformationManager::ModelInformationManager() : ModelInformationManager(new ProgramSettingsTarget, nullptr) {}

ModelInformationManager::ModelInformationManager(ModelSettingsTarget* target, ExportOptionsPrompt* prompt)
    : _target(target), _prompt(prompt)
{
}

ModelInformationManager::~ModelInformationManager() = default;

void ModelInformationManager::setLockTarget(ModelLockTarget* locks) { _target->setLockTarget(locks); }

void ModelInformationManager::setExportOptionsPrompt(ExportOptionsPrompt* prompt) { _prompt = prompt; }

void ModelInformationManager::loadFromModel(osg::Node* root)
{
    osg::Group* group = root ? root->asGroup() : nullptr;
    if (group)
        for (unsigned int i = 0; i < group->getNumChildren(); ++i)
            if (ModelInformation* found = dynamic_cast<ModelInformation*>(group->getChild(i)))
            {
                information = found;
                return;
            }
    information = new ModelInformation;
    // A model made elsewhere was never seen through the usual planes: a small one would lie
    // inside the near plane and a big one beyond the far plane, and open on an empty view.
    if (root) information->fitClipPlanesTo(root->getBound());
    if (group) group->addChild(information.get());
}

void ModelInformationManager::applySettings()
{
    if (!information.valid()) return;
    const ModelInformation& info = *information;
    _target->setBrandingShown(info.getBrandingOn());
    _target->setNarrativeLoop(info.getLoopOn());
    _target->setCollisionEnabled(info.getCollisionOn());
    _target->setNarrativeBarsShown(info.getNBarOn());
    _target->setResourceBarShown(info.getEBarOn());
    if (!info.getInitialMatrix().isIdentity()) _target->setStartView(info.getInitialMatrix());
    applyLocks();

    applyViewingValues(info);
    fillDialog();
}

namespace
{
// A stored value the navigation settings would refuse is left out, and the author is told.
void reportRefused(const char* what, double stored, const std::optional<double>& taken)
{
    if (taken && *taken == stored) return;
    std::ostringstream text;
    text << "The model's " << what << " " << stored << " is not usable: ";
    if (taken)
        text << *taken << " is taken instead.";
    else
        text << "the current value is kept.";
    OSG_WARN << text.str() << std::endl;
}
} // namespace

void ModelInformationManager::applyViewingValues(const ModelInformation& info)
{
    // A value read from a file passes the checks of the same value typed into Navigation
    // Settings: a negative flight factor would drive the modes backwards, a field of view of 170
    // degrees would show nothing recognisable.
    NavigationSettingsForm stored;
    stored.fieldOfView = info.getFieldView();
    stored.eyeHeight = info.getEyeHeight();
    stored.nearClip = info.getNearClip();
    stored.farClip = info.getFarClip();
    stored.flightFactor = info.getFlightAccFactor();
    // A record holds no level-of-detail scale: 0 is refused and nothing is said about it.
    stored.lodScale = 0.0;
    const NavigationSettingsChange change =
        NavigationSettingsChange::decide(stored, _target->getNearClip(), _target->getFarClip());
    reportRefused("field of view", stored.fieldOfView, change.fieldOfView);
    reportRefused("eye height", stored.eyeHeight, change.eyeHeight);
    reportRefused("near clip", stored.nearClip, change.nearClip);
    reportRefused("far clip", stored.farClip, change.farClip);
    reportRefused("flight acceleration factor", stored.flightFactor, change.flightFactor);
    change.applyViewingTo(*_target);
}

void ModelInformationManager::applyLocks()
{
    if (!information.valid()) return;
    _target->setContentCreatorLocked(information->getLockCCreator());
    _target->setRestrictedToCurrent(information->getLockRestrict2Current());
}

void ModelInformationManager::storeInModel(osg::Node*)
{
    if (!information.valid()) return;
    ModelInformation& info = *information;
    if (_prompt.valid() && !(info.getLockCCreator() && info.getLockRestrict2Current()))
    {
        bool lockContentCreator = info.getLockCCreator();
        bool restrictToCurrent = info.getLockRestrict2Current();
        _prompt->ask(lockContentCreator, restrictToCurrent);
        // A lock can be set by an export, never cleared.
        info.setLockCCreator(info.getLockCCreator() || lockContentCreator);
        info.setLockRestrict2Current(info.getLockRestrict2Current() || restrictToCurrent);
    }
    info.setFieldView(static_cast<float>(_target->getFieldOfView()));
    info.setEyeHeight(static_cast<float>(_target->getEyeHeight()));
    info.setNearClip(static_cast<float>(_target->getNearClip()));
    info.setFarClip(static_cast<float>(_target->getFarClip()));
    info.setFlightAccFactor(static_cast<float>(_target->getFlightAccelerationFactor()));
}

void ModelInformationManager::showContentCreator()
{
    if (!contentCreatorDialog)
    {
        contentCreatorDialog = new ContentCreatorDialog(this);
        fillDialog();
    }
    contentCreatorDialog->Show();
    contentCreatorDialog->Raise();
}

void ModelInformationManager::fillDialog()
{
    if (!contentCreatorDialog || !information.valid()) return;
    contentCreatorDialog->setForm(ContentCreatorForm::fromRecord(*information, wxDateTime::Today()));
    _target->setBrandingShown(information->getBrandingOn());
}

void ModelInformationManager::readDialog()
{
    if (!contentCreatorDialog) return;
    if (!information.valid()) information = new ModelInformation;
    contentCreatorDialog->getForm().toRecord(*information);
}
