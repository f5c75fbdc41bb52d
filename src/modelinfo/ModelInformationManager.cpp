#include "modelinfo/ModelInformationManager.h"

#include "modelinfo/ContentCreatorDialog.h"
#include "modelinfo/ContentCreatorForm.h"
#include "modelinfo/ProgramSettingsTarget.h"

#include <osg/Group>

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

    _target->setFieldOfView(info.getFieldView());
    _target->setEyeHeight(info.getEyeHeight());
    // The planes are checked against each other as they are set: a stored pair that lies
    // wholly beyond the current far plane needs the far plane moved first, or its near plane
    // would be refused.
    const double nearClip = info.getNearClip();
    const double farClip = info.getFarClip();
    if (nearClip >= _target->getFarClip())
    {
        _target->setFarClip(farClip);
        _target->setNearClip(nearClip);
    }
    else
    {
        _target->setNearClip(nearClip);
        _target->setFarClip(farClip);
    }
    _target->setFlightAccelerationFactor(info.getFlightAccFactor());
    fillDialog();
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
