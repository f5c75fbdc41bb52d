/*
 * Exercises the switch manager's modeless dialog over two multi-switches: the lists it fills, how
 * selecting a state row writes the node's active set, hiding and reshowing the same window, and
 * refilling when a new scene is collected. The helpers build a named multi-switch with one child
 * and named sets, read a list box's strings, and select a row by delivering the list-box event a
 * click would. The fixture collects both switches before each test, so every test starts with the
 * manager's records filled and calls showDialog itself.
 */
#include "tools/SwitchManager.h"
#include "tools/SwitchManagerDialog.h"

#include "support/SceneFixtures.h"

#include <gtest/gtest.h>
#include <osgSim/MultiSwitch>
#include <wx/app.h>

namespace
{
osg::ref_ptr<osgSim::MultiSwitch> multiSwitch(const std::string& name, const std::vector<std::string>& sets)
{
    osg::ref_ptr<osgSim::MultiSwitch> node = new osgSim::MultiSwitch;
    node->setName(name);
    node->addChild(fixtures::box(osg::Vec3(), 1.0f).get());
    // Every set turns all children on, so the sets differ only by their names.
    for (unsigned int i = 0; i < sets.size(); ++i)
    {
        node->setAllChildrenOn(i);
        node->setValueName(i, sets[i]);
    }
    return node;
}

std::vector<std::string> items(const wxListBox& list)
{
    std::vector<std::string> out;
    // Each label goes through UTF-8 so it compares directly with std::string values.
    for (unsigned int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetString(i).utf8_str().data());
    return out;
}

// SetSelection alone sends no event, so a wxEVT_LISTBOX carrying the index is handed to the list's
// own handler, as a click would deliver it.
void select(wxListBox& list, int index)
{
    list.SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(index);
    list.GetEventHandler()->ProcessEvent(event);
}

class SwitchManagerDialogGuiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The third set has an empty name, so blank rows must still be listed; active set 1
        // ("gabled") is expected to come up selected.
        roof = multiSwitch("roof", {"flat", "gabled", ""});
        roof->setActiveSwitchSet(1);
        door = multiSwitch("door", {"open", "shut"});
        // Used below to check that the dialog then selects no state row.
        door->setActiveSwitchSet(7); // beyond its sets
        root->addChild(roof.get());
        root->addChild(door.get());
        // Records are taken from the tree as it stands at this call.
        manager.collectSwitches(root.get());
    }

    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osgSim::MultiSwitch> roof;
    osg::ref_ptr<osgSim::MultiSwitch> door;
    SwitchManager manager;
};
}

TEST_F(SwitchManagerDialogGuiTest, ShowsTheSwitchesAndTheActiveStateAndChoosingAStateSetsIt)
{
    // The first showDialog creates the window; it must be shown, modeless, on top, titled "Switch
    // Manager" and have a Close button.
    manager.showDialog();
    SwitchManagerDialog* dialog = manager.getDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_EQ(dialog->GetTitle(), "Switch Manager");
    EXPECT_TRUE(dialog->HasFlag(wxSTAY_ON_TOP));
    EXPECT_TRUE(dialog->FindWindow(wxID_CLOSE));
    wxListBox& switches = *dialog->getSwitchList();
    wxListBox& states = *dialog->getStateList();
    EXPECT_EQ(items(switches), (std::vector<std::string>{"roof", "door"}));
    // The first switch starts selected, its states are listed, and the row of its active set is
    // selected.
    EXPECT_EQ(switches.GetSelection(), 0);
    EXPECT_EQ(items(states), (std::vector<std::string>{"flat", "gabled", ""}));
    EXPECT_EQ(states.GetSelection(), 1);

    // Choosing the third row writes set 2 to roof.
    select(states, 2);
    EXPECT_EQ(roof->getActiveSwitchSet(), 2u);

    // An active set beyond the node's sets selects no state.
    select(switches, 1);
    EXPECT_EQ(items(states), (std::vector<std::string>{"open", "shut"}));
    EXPECT_EQ(states.GetSelection(), wxNOT_FOUND);
    select(states, 0);
    EXPECT_EQ(door->getActiveSwitchSet(), 0u);

    // Close hides; the menu shows the kept window again, refilled, with the chosen state.
    wxCommandEvent close(wxEVT_BUTTON, wxID_CLOSE);
    // Close must only hide: the next showDialog returns the same pointer, and the lists come back
    // on roof with row 2, the state chosen above.
    dialog->GetEventHandler()->ProcessEvent(close);
    EXPECT_FALSE(dialog->IsShown());
    manager.showDialog();
    EXPECT_EQ(manager.getDialog(), dialog);
    EXPECT_EQ(switches.GetSelection(), 0);
    EXPECT_EQ(states.GetSelection(), 2);
    // closeDialog hides the window as Close does.
    manager.closeDialog();
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(SwitchManagerDialogGuiTest, AnOpenWindowFollowsTheNextOpenedModel)
{
    manager.showDialog();
    SwitchManagerDialog* dialog = manager.getDialog();
    wxListBox& switches = *dialog->getSwitchList();
    // Selecting the second switch makes index 1 the dialog's current record before the scene is
    // replaced.
    select(switches, 1);

    osg::ref_ptr<osg::Group> other = new osg::Group;
    osg::ref_ptr<osgSim::MultiSwitch> gate = multiSwitch("gate", {"up"});
    other->addChild(gate.get());
    // Collecting while the window is open refills both lists from the new single record.
    manager.collectSwitches(other.get());
    EXPECT_EQ(items(switches), (std::vector<std::string>{"gate"}));
    EXPECT_EQ(items(*dialog->getStateList()), (std::vector<std::string>{"up"}));

    // The old selection (second switch) no longer exists: nothing indexes past the records.
    select(*dialog->getStateList(), 0);
    EXPECT_EQ(gate->getActiveSwitchSet(), 0u);

    // An empty scene leaves both lists empty.
    manager.collectSwitches(osg::ref_ptr<osg::Group>(new osg::Group).get());
    EXPECT_EQ(switches.GetCount(), 0u);
    EXPECT_EQ(dialog->getStateList()->GetCount(), 0u);
    // A state event with index 1 while no records exist; the test only needs processing it to
    // return and change nothing.
    wxCommandEvent stale(wxEVT_LISTBOX, SwitchManagerDialog::ID_STATE_LIST);
    stale.SetInt(1);
    dialog->GetEventHandler()->ProcessEvent(stale);
    manager.closeDialog();
}
