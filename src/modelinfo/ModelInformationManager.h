#pragma once
#include "modelinfo/ExportOptionsPrompt.h"
#include "modelinfo/ModelLockTarget.h"
#include "modelinfo/ModelInformation.h"
#include "modelinfo/ModelSettingsTarget.h"

#include <osg/Node>
#include <osg/ref_ptr>

class ContentCreatorDialog;

/** Ties the current model's ModelInformation record to the running program: takes it from a
    loaded model (or gives the model one), applies it after the load, and fills it with the
    content locks and the current viewing values before a ".peram" file is written. */
class ModelInformationManager
{
public:
    /** Acts on the running program; the main window's locks and the export question come
        from the application at start-up (setLockTarget, setExportOptionsPrompt). */
    ModelInformationManager();
    /** Acts on `target` and asks through `prompt` (both kept; without a prompt an export
        keeps the locks the record has). */
    ModelInformationManager(ModelSettingsTarget* target, ExportOptionsPrompt* prompt);
    ~ModelInformationManager();
    ModelInformationManager(const ModelInformationManager&) = delete;
    ModelInformationManager& operator=(const ModelInformationManager&) = delete;

    /** Takes the first ModelInformation among the direct children of a newly read root, or
        appends a new record to it whose near and far planes fit the root's bound. A root that
        cannot hold children gets a record that belongs to no model. */
    void loadFromModel(osg::Node* root);
    /** Applies the record, the last step of a load: branding, narrative loop, collision, the
        bars, the start view, the two content locks and the viewing values (those the navigation
        settings window would take). */
    void applySettings();
    /** Before a ".peram" file is written: asks the content locks (when there is a prompt)
        unless both are already set, then copies the current viewing values into the record.
        Does nothing before a load. */
    void storeInModel(osg::Node* root);
    /** Applies the two content locks again, for a main window whose menu bar was made after
        the model was loaded. */
    void applyLocks();

    /** Shows the content creator, made and filled on first use; an existing one is shown as the
        author left it. */
    void showContentCreator();
    /** Moves the record into the content creator; nothing before the window or a record exists.
        Switches the branding overlay as the record says. */
    void fillDialog();
    /** The content creator's OK: its values into the record, which is made (belonging to no
        model) when none exists yet. */
    void readDialog();

    /** The main window that the content locks act on. */
    void setLockTarget(ModelLockTarget* locks);
    /** Who asks which locks an exported ".peram" model gets. */
    void setExportOptionsPrompt(ExportOptionsPrompt* prompt);

    ModelSettingsTarget* getSettingsTarget() const { return _target.get(); }
    ExportOptionsPrompt* getExportOptionsPrompt() const { return _prompt.get(); }

    /** The content creator window, made on first use; owned by the main frame. */
    ContentCreatorDialog* contentCreatorDialog = nullptr;
    /** The current record; null until a model has been loaded. */
    osg::ref_ptr<ModelInformation> information;

private:
    /** The record's viewing values through the rules of the navigation settings window; a value
        those rules refuse leaves its setting as it is, with a warning. */
    void applyViewingValues(const ModelInformation& info);

    osg::ref_ptr<ModelSettingsTarget> _target;
    osg::ref_ptr<ExportOptionsPrompt> _prompt;
};
