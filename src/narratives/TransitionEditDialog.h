#pragma once
#include <wx/dialog.h>

class wxTextCtrl;

/** The toolkit form "Transition": "Duration:". */
class WxTransitionEditDialog : public wxDialog
{
public:
    WxTransitionEditDialog();

    wxTextCtrl* valueText = nullptr;
};

/** Fills, shows and reads back the transition form for the editor bar. */
class TransitionEditDialog
{
public:
    TransitionEditDialog();
    virtual ~TransitionEditDialog();
    TransitionEditDialog(const TransitionEditDialog&) = delete;
    TransitionEditDialog& operator=(const TransitionEditDialog&) = delete;

    void setValue(float value);
    /** The entered duration; false when the text is no number (the caller keeps its value). */
    bool getValue(float& value) const;
    bool showModal();

    WxTransitionEditDialog* dialog() const { return _dialog; }

private:
    WxTransitionEditDialog* _dialog;
};
