#pragma once
#include "modelinfo/ContentCreatorForm.h"

#include <osg/Matrixd>
#include <wx/dialog.h>

class ModelInformationManager;
class wxChoice;
class wxDatePickerCtrl;
class wxRadioBox;
class wxRadioButton;
class wxTextCtrl;

/** The author's modeless form for the model's record: metadata, the switches that act when the
    model is opened, the start view and the start screen resolution. Its owner fills it and reads
    it back on OK; three switches (branding, collision, narrative loop) act at once. */
class ContentCreatorDialog : public wxDialog
{
public:
    enum
    {
        ID_EDIT_BRANDING = 5,
        ID_COLLISION = 9,
        ID_BRANDING = 10,
        ID_LOOP = 11,
        ID_SET_CURRENT_VIEW = 12
    };

    /** Child of the application's top window; `owner` is kept, not owned. */
    explicit ContentCreatorDialog(ModelInformationManager* owner);

    /** Puts the values into the controls (an invalid date or a resolution of -1 leaves that
        control as it is). */
    void setForm(const ContentCreatorForm& form);
    /** The controls' values. */
    ContentCreatorForm getForm() const;

    const osg::Matrixd& getStartView() const { return startView; }

    void onEditBrandingOverlay(wxCommandEvent& event);
    void onCollisionDetection(wxCommandEvent& event);
    void onBrandingOverlay(wxCommandEvent& event);
    void onNarrativeLoop(wxCommandEvent& event);
    void onSetCurrentView(wxCommandEvent& event);
    void onOK(wxCommandEvent& event);

    wxTextCtrl* modelNameText = nullptr;
    wxTextCtrl* releaseDateVersionText = nullptr;
    wxDatePickerCtrl* projectDatePicker = nullptr;
    wxTextCtrl* primaryAuthorsText = nullptr;
    wxTextCtrl* contributorsText = nullptr;
    wxTextCtrl* placeOfPublicationText = nullptr;
    wxTextCtrl* accessInformationText = nullptr;
    wxTextCtrl* widthText = nullptr;
    wxTextCtrl* heightText = nullptr;
    wxChoice* resolutionChoice = nullptr;
    wxRadioButton* selectRadio = nullptr;
    wxRadioButton* customRadio = nullptr;
    wxRadioBox* brandingRadioBox = nullptr;
    wxRadioBox* collisionRadioBox = nullptr;
    wxRadioBox* loopRadioBox = nullptr;
    wxRadioBox* upperBarRadioBox = nullptr;
    wxRadioBox* lowerBarRadioBox = nullptr;

private:
    osg::Matrixd startView;
    ModelInformationManager* owner;

    wxDECLARE_EVENT_TABLE();
};
