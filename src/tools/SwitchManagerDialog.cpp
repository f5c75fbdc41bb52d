/*
 * Builds the Switch Manager window and keeps it in step with its manager's records: two
 * single-choice lists under captions, switches above states, with Close below. Picking a switch
 * refills the states, and picking a state sets that switch set on the node. List positions are
 * used directly as record and set indices, which holds only while the window is refilled after
 * each collection.
 */
#include "tools/SwitchManagerDialog.h"

#include "common/Utf8.h"
#include "tools/SwitchManager.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(SwitchManagerDialog, wxDialog)
    EVT_LISTBOX(SwitchManagerDialog::ID_SWITCH_LIST, SwitchManagerDialog::onSwitchSelected)
    EVT_LISTBOX(SwitchManagerDialog::ID_STATE_LIST, SwitchManagerDialog::onStateSelected)
    EVT_BUTTON(wxID_CLOSE, SwitchManagerDialog::onClose)
wxEND_EVENT_TABLE()

SwitchManagerDialog::SwitchManagerDialog(SwitchManager* m)
    : wxDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "Switch Manager", wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP),
      manager(m)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Switch"), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    switchList = new wxListBox(this, ID_SWITCH_LIST, wxDefaultPosition, wxSize(100, 100), 0, nullptr, wxLB_SINGLE);
    sizer->Add(switchList, 1, wxEXPAND | wxALL, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, "State"), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    stateList = new wxListBox(this, ID_STATE_LIST, wxDefaultPosition, wxSize(100, 100), 0, nullptr, wxLB_SINGLE);
    sizer->Add(stateList, 1, wxEXPAND | wxALL, 10);
    sizer->Add(new wxButton(this, wxID_CLOSE), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    // The sizer's minimum becomes the window's, so the window cannot be shrunk to hide the lists
    // or Close.
    SetMinSize(sizer->GetMinSize());
    sizer->Fit(this);
    switchList->SetFocus();
}

SwitchManagerDialog::~SwitchManagerDialog()
{
    // The toolkit destroys the window with the main frame, its parent: the manager must not
    // reach it afterwards.
    if (manager) manager->dialogDestroyed();
}

void SwitchManagerDialog::fillSwitches()
{
    switchList->Clear();
    if (manager)
        for (const SwitchRecord& record : manager->getRecords()) switchList->Append(toWx(record.name));
    // Selecting from code sends no list event, so the states are filled by the direct call below.
    if (switchList->GetCount() > 0) switchList->SetSelection(0);
    fillStates();
}

void SwitchManagerDialog::fillStates()
{
    stateList->Clear();
    const int selected = switchList->GetSelection();
    if (!manager || selected == wxNOT_FOUND) return;
    const std::vector<SwitchRecord>& records = manager->getRecords();
    // The list can be longer than the records if they changed since the last fill; such a row
    // lists no states.
    if (static_cast<std::size_t>(selected) >= records.size()) return;
    const SwitchRecord& record = records[selected];
    for (const std::string& name : record.valueNames) stateList->Append(toWx(name));
    // An active set of -1 (a stored set beyond the int range), or one past the last state, leaves
    // no state selected.
    if (record.activeSet >= 0 && static_cast<unsigned int>(record.activeSet) < stateList->GetCount())
        stateList->SetSelection(record.activeSet);
}

void SwitchManagerDialog::onSwitchSelected(wxCommandEvent&) { fillStates(); }

void SwitchManagerDialog::onStateSelected(wxCommandEvent&)
{
    const int record = switchList->GetSelection();
    const int state = stateList->GetSelection();
    // Either list can be empty or have nothing selected; no set is changed then.
    if (!manager || record == wxNOT_FOUND || state == wxNOT_FOUND) return;
    manager->setActiveSwitchSet(record, state);
}

void SwitchManagerDialog::onClose(wxCommandEvent&) { Hide(); }
