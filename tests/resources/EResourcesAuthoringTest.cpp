/*
 * Drives the resource bar's editor through its own buttons, with the resource form, category form
 * and search question replaced by lambdas, so adding, editing, deleting, grouping, filtering and
 * searching run without a dialog toolkit. The fixture records what the resource form was shown:
 * its title, the names of the offered categories and, when asked to fill, the prefilled values. It
 * answers with `formAnswer`, or cancels when that is null, while yes/no questions are answered in
 * order through `script`. Tests build a list with `add`, hand it over with `adopt`, set a
 * selection with `selectIn`, press a widget and then check the master list and the views derived
 * from it.
 */
#include "common/DialogScript.h"
#include "resources/EResourcesInfoCard.h"
#include "resources/EResourcesListEditor.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <osgViewer/View>

#include <string>
#include <vector>

using osgNewWidget::WidgetEvent;

namespace
{
/** The bar with scripted forms and questions: what a user would enter, without the toolkit. */
class EResourcesAuthoringTest : public testing::Test
{
protected:
    // Clears the shared animator first so animations left by an earlier test do not run on during
    // this one, then gives the widget manager a fresh 1280 by 800 view.
    void SetUp() override
    {
        osgNewWidget::WidgetAnimator::instance()->clear();
        view = new osgViewer::View;
        osgNewWidget::WidgetManager::instance()->setup(view.get(), 1280, 800);
        editor = new EResourcesListEditor;
        editor->init();
        editor->setViewerPosition([] { return osg::Vec3f(1e6f, 0, 0); });
        // Captures `this` rather than the matrix, so the editor reads `camera` at the moment it
        // asks; the edit test moves the camera while the form is open and relies on this.
        editor->setViewMatrixSource([this] { return camera; });
        // Records the title, replaces `offeredNames` with the offered category names, and copies
        // the incoming values into `filled` only when the editor asks for a prefilled form.
        // `duringForm` then runs as if the user did something while the form was open. A null
        // `formAnswer` returns false, the cancel case; otherwise the answer is written back and
        // true is returned.
        editor->setResourceForm([this](const std::string& title, const std::vector<erCategory>& offered, bool fill,
                                       EResourceFormValues& values) {
            formTitles.push_back(title);
            offeredNames.clear();
            for (const erCategory& c : offered) offeredNames.push_back(c.name);
            if (fill) filled = values;
            if (duringForm) duringForm();
            if (!formAnswer) return false;
            values = *formAnswer;
            return true;
        });
    }
    // Cleared again so an animation this test started, such as the info card sliding in, is not
    // left in the shared animator.
    void TearDown() override { osgNewWidget::WidgetAnimator::instance()->clear(); }

    // Builds a note with the given name, category, global value and author, and pushes it with a
    // "NOTE" label into the fixture's `list`, not into the editor; `adopt` must be called before
    // the editor sees it.
    EResourcesNode* add(const std::string& name, const erCategory& category, int global = 0,
                        const std::string& author = "")
    {
        osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
        node->setResourceName(name);
        node->setResourceType("NOTE");
        node->setErType(EResourcesNode::KIND_NOTE);
        node->setCategory(category);
        node->setGlobal(global);
        node->setAuthor(author);
        list->push(node.get(), new PRLabel("NOTE", 0));
        return node.get();
    }
    void adopt() { editor->setMasterList(list.get(), false); }
    // Sends the editor the event these tests use as a press on `widget`, going through the same
    // `handleEvent` entry point a click would use.
    void press(osgNewWidget::Widget* widget) { editor->handleEvent(widget, WidgetEvent{1, 0, 0}); }
    // Sets the selection directly rather than by clicking: `source` names which view the selection
    // belongs to and `index` the item within the list `in`, so both must agree for the editor to
    // act on the intended object.
    void selectIn(int source, EResourcesList* in, int index)
    {
        editor->selectionSource = source;
        in->selectedIndex = index;
    }
    std::vector<std::string> masterNames() const
    {
        std::vector<std::string> names;
        for (const auto& r : editor->getMasterList()->resources) names.push_back(r->getResourceName());
        return names;
    }
    // Form values for a note that is not global, used where a test only cares about the name and
    // category.
    static EResourceFormValues note(const std::string& name, const erCategory& category)
    {
        EResourceFormValues values;
        values.name = name;
        values.erType = EResourcesNode::KIND_NOTE;
        values.category = category;
        values.global = 0;
        return values;
    }

    osg::ref_ptr<osgViewer::View> view;
    osg::ref_ptr<EResourcesListEditor> editor;
    osg::ref_ptr<EResourcesList> list = new EResourcesList;
    osg::Matrixd camera = osg::Matrixd::translate(1, 2, 3);
    // Null means the resource form is cancelled; a value is what the user would have entered.
    std::unique_ptr<EResourceFormValues> formAnswer;
    EResourceFormValues filled;
    std::vector<std::string> formTitles, offeredNames;
    // Runs inside the form callback, before it returns, so it can change state as if the user
    // moved while the form was open.
    std::function<void()> duringForm;
    DialogScript script;
    // `red` and `blue` share the name "Maps" but differ in colour, which lets tests tell grouping
    // by name apart from matching by name and colour.
    const erCategory red{"Maps", 255, 0, 0};
    const erCategory blue{"Maps", 0, 0, 255};
    const erCategory signs{"Signs", 0, 255, 0};
};
} // namespace

TEST_F(EResourcesAuthoringTest, AddAppendsWhatTheFormHoldsWithTheCamerasView)
{
    add("Plan", red);
    adopt();
    EResourceFormValues values;
    values.name = "Report";
    values.path = "/data/Report.PDF";
    values.erType = EResourcesNode::KIND_FILE;
    values.author = "Curator";
    values.copyRight = 3;
    values.category = signs;
    values.global = 1;
    values.localRange = 25;
    formAnswer.reset(new EResourceFormValues(values));
    // The add button opens the form with every category already in use offered, so only "Maps"
    // from the single resource "Plan" appears.
    press(editor->addButton.get());

    EXPECT_EQ(formTitles, std::vector<std::string>{"Add a New Resource"});
    EXPECT_EQ(offeredNames, std::vector<std::string>{"Maps"});
    ASSERT_EQ(masterNames(), (std::vector<std::string>{"Plan", "Report"}));
    EResourcesNode* added = editor->getMasterList()->resources[1].get();
    // The type comes from the path's extension in lower case: "/data/Report.PDF" gives "pdf", and
    // the label text follows it.
    EXPECT_EQ(added->getResourceType(), "pdf");
    EXPECT_EQ(editor->getMasterList()->labels[1]->getText(), "pdf");
    EXPECT_EQ(added->getAuthor(), "Curator");
    EXPECT_EQ(added->getCopyRight(), 3);
    EXPECT_EQ(added->getCategory(), signs);
    EXPECT_EQ(added->getLocalRange(), 25.0f);
    EXPECT_EQ(added->getViewMatrix(), camera);
    // The position is the translation of the camera matrix, so `translate(1, 2, 3)` gives (1, 2,
    // 3).
    EXPECT_EQ(added->getPosition(), osg::Vec3f(1, 2, 3));
    EXPECT_EQ(EResourcesInfoCard::instance()->getResource(), added);
    // The new category is a group of the view, and the lists hold the new resource.
    ASSERT_EQ(editor->categoryList.categories.size(), 2u);
    EXPECT_EQ(editor->categoryList.categories[1], signs);
    EXPECT_EQ(editor->localList->size(), 1u);
    EXPECT_EQ(editor->allLocalList->size(), 1u);

    // Cancel adds nothing.
    formAnswer.reset();
    // The second page's add button with a null answer cancels the form, and the master list keeps
    // its two resources.
    press(editor->addButton2.get());
    EXPECT_EQ(masterNames().size(), 2u);
    EXPECT_EQ(script.unexpected(), 0);
}

TEST_F(EResourcesAuthoringTest, EditActsOnTheSelectedObjectNotOnAnEqualOne)
{
    // One note placed twice: equal for the bar, different authors and views.
    EResourcesNode* first = add("Exit", signs, 0, "first author");
    EResourcesNode* second = add("Exit", signs, 0, "second author");
    first->setViewMatrix(osg::Matrixd::translate(10, 0, 0));
    second->setViewMatrix(osg::Matrixd::translate(20, 0, 0));
    adopt();
    // Equality ignores author and view matrix, so any edit that found its target by comparing
    // values could hit `first`; the checks below show it is the object at index 1.
    ASSERT_TRUE(*first == *second);

    EResourceFormValues values = note("Way out", signs);
    values.author = "second author";
    formAnswer.reset(new EResourceFormValues(values));
    selectIn(EResourcesListEditor::GLOBAL_STRIP, editor->globalList.get(), 1);
    // No to the reset question keeps the view the resource already had, translate(20, 0, 0).
    script.answer(false); // keep the desired view
    press(editor->editButton.get());
    EXPECT_EQ(formTitles, std::vector<std::string>{"Edit the Resource"});
    // The form is filled from the selected object, so it shows the second author and not the
    // first.
    EXPECT_EQ(filled.author, "second author");
    EXPECT_EQ(script.texts("message"), std::vector<std::string>{"Reset the Desired View for the Resource?"});
    EXPECT_EQ(first->getResourceName(), "Exit");
    EXPECT_EQ(first->getAuthor(), "first author");
    EXPECT_EQ(second->getResourceName(), "Way out");
    EXPECT_EQ(second->getViewMatrix(), osg::Matrixd::translate(20, 0, 0));

    // Yes takes the camera's view as it stands after the form closed.
    duringForm = [this] { camera = osg::Matrixd::translate(7, 7, 7); };
    selectIn(EResourcesListEditor::GLOBAL_STRIP, editor->globalList.get(), 1);
    script.answer(true);
    press(editor->editButton.get());
    EXPECT_EQ(second->getViewMatrix(), osg::Matrixd::translate(7, 7, 7));
    // `first`, equal to `second` but a different object, keeps its own view.
    EXPECT_EQ(first->getViewMatrix(), osg::Matrixd::translate(10, 0, 0));
    EXPECT_EQ(script.unexpected(), 0);
}

TEST_F(EResourcesAuthoringTest, DeleteFromAGroupViewRemovesTheSelectedObject)
{
    add("Exit", signs, 0, "kept");
    EResourcesNode* second = add("Exit", signs, 0, "removed");
    adopt();
    // In the category view the selection lives in the group's own list, so the group is expanded
    // and hovered before index 1 of group 0 is selected.
    editor->viewKind = EResourcesListEditor::BY_CATEGORY;
    editor->categoryList.expanded = true;
    editor->categoryList.hoveredGroup = 0;
    selectIn(EResourcesListEditor::BY_CATEGORY, editor->categoryList.lists[0].get(), 1);
    ASSERT_EQ(editor->categoryList.lists[0]->resources[1].get(), second);
    script.answer(true);
    press(editor->removeButton2.get());
    EXPECT_EQ(script.texts("message"), std::vector<std::string>{"Delete the Resource?"});
    ASSERT_EQ(editor->getMasterList()->size(), 1u);
    EXPECT_EQ(editor->getMasterList()->resources[0]->getAuthor(), "kept");

    // No deletes nothing.
    selectIn(EResourcesListEditor::GLOBAL_STRIP, editor->globalList.get(), 0);
    // No to "Delete the Resource?" leaves the single remaining resource in place.
    script.answer(false);
    press(editor->removeButton.get());
    EXPECT_EQ(editor->getMasterList()->size(), 1u);
}

TEST_F(EResourcesAuthoringTest, WholeCategoryDeleteKeepsTheSameNameInAnotherColour)
{
    add("red one", red);
    add("blue one", blue);
    add("red two", red);
    add("sign", signs);
    adopt();
    // Red and blue share the name "Maps", so the four resources form two groups, not three.
    ASSERT_EQ(editor->categoryList.categories.size(), 2u); // grouped by name
    editor->categoryList.selectedGroup = 0;
    editor->selectionSource = EResourcesListEditor::BY_CATEGORY;
    script.answer(true);
    // Deleting the whole group removes only the resources whose category equals the group's first
    // one, red, so "blue one" survives under the same name.
    press(editor->removeButton2.get());
    EXPECT_EQ(script.texts("message"), std::vector<std::string>{"Delete the Whole Category?"});
    EXPECT_EQ(masterNames(), (std::vector<std::string>{"blue one", "sign"}));
    // The selected group index is kept: the category now at it is what "-" acts on next.
    EXPECT_EQ(editor->categoryList.selectedGroup, 0);
    // After the delete, index 0 names the blue "Maps" group, which the next press of "-" would act
    // on.
    EXPECT_EQ(editor->categoryList.categories[0], blue);
}

TEST_F(EResourcesAuthoringTest, AStaleGroupIndexSelectsNothingAndAsksNothing)
{
    add("sign", signs);
    adopt();
    editor->selectionSource = EResourcesListEditor::BY_CATEGORY;
    // Index 3 points past the single group, so neither remove nor edit finds a selection; no
    // question is raised and the category form never runs.
    editor->categoryList.selectedGroup = 3;
    bool asked = false;
    editor->setCategoryForm([&](erCategory&) { return asked = true; });
    press(editor->removeButton2.get());
    press(editor->editButton2.get());
    EXPECT_FALSE(asked);
    EXPECT_TRUE(script.questions().empty());
    EXPECT_EQ(masterNames().size(), 1u);
    // Title and type views that are not expanded select nothing either.
    for (int source : {EResourcesListEditor::BY_TITLE, EResourcesListEditor::BY_TYPE})
    {
        editor->selectionSource = source;
        press(editor->removeButton2.get());
    }
    EXPECT_TRUE(script.questions().empty());
}

TEST_F(EResourcesAuthoringTest, CategoryEditRenamesEveryResourceOfTheGroup)
{
    EResourcesNode* a = add("a", red);
    EResourcesNode* b = add("b", blue);
    EResourcesNode* other = add("c", signs);
    adopt();
    editor->categoryList.selectedGroup = 0;
    editor->selectionSource = EResourcesListEditor::BY_CATEGORY;
    // Both "a" (red) and "b" (blue) sit in the "Maps" group, so the group edit renames both while
    // "c" in "Signs" stays.
    const erCategory plans{"Plans", 1, 2, 3};
    erCategory asked;
    editor->setCategoryForm([&](erCategory& category) {
        asked = category;
        category = plans;
        return true;
    });
    press(editor->editButton.get());
    // The form is shown the category of the first resource of the group, red.
    EXPECT_EQ(asked, red);
    EXPECT_EQ(a->getCategory(), plans);
    EXPECT_EQ(b->getCategory(), plans);
    EXPECT_EQ(other->getCategory(), signs);
    // A group edit uses only the category form; the resource form never opens.
    EXPECT_TRUE(formTitles.empty());
}

TEST_F(EResourcesAuthoringTest, ChangesSwitchTheFilterOffAndTheStripsFollow)
{
    add("sign", signs);
    add("map", red);
    adopt();
    ASSERT_EQ(editor->filter.categoryOptions.size(), 2u);
    // Option 0 narrows the global strip to one of the two resources, which shows the filter is on.
    editor->filter.onPress(editor->filter.categoryOptions[0].label.get());
    ASSERT_TRUE(editor->filter.isOn());
    EXPECT_EQ(editor->globalList->size(), 1u);

    formAnswer.reset(new EResourceFormValues(note("new map", red)));
    press(editor->addButton.get());
    // Every option is off again, and the strips show what that says: all three.
    EXPECT_FALSE(editor->filter.isOn());
    EXPECT_EQ(editor->globalList->size(), 3u);

    // A resize with an option on does the same.
    editor->filter.onPress(editor->filter.categoryOptions[1].label.get());
    EXPECT_EQ(editor->globalList->size(), 2u);
    // Re-laying out the bar, as on a resize, also switches the filter off.
    editor->layoutBar();
    EXPECT_FALSE(editor->filter.isOn());
    EXPECT_EQ(editor->globalList->size(), 3u);
}

TEST_F(EResourcesAuthoringTest, SearchFollowsChangesAndCancelClearsIt)
{
    add("Exit north", signs);
    add("Exit south", signs);
    add("Plan", red);
    adopt();
    // The question sets the search text itself; the field then shows that text and the view
    // switches to search.
    editor->setSearchQuestion([](std::string& text) {
        text = "exit, south";
        return true;
    });
    press(editor->searchField.get());
    EXPECT_EQ(editor->viewKind, EResourcesListEditor::SEARCH);
    EXPECT_EQ(editor->searchField->getText(), "exit, south");
    ASSERT_EQ(editor->searchList->size(), 2u);
    // Of the three resources only the two "Exit" notes match, with "Exit south" ranked first.
    EXPECT_EQ(editor->searchList->resources[0]->getResourceName(), "Exit south");

    // Deleting from the search view removes the resource from the model's list and the results.
    selectIn(EResourcesListEditor::SEARCH, editor->searchList.get(), 0);
    script.answer(true);
    // Deleting from the search view removes the resource from the master list and refreshes the
    // results, leaving "Exit north".
    press(editor->removeButton2.get());
    EXPECT_EQ(masterNames(), (std::vector<std::string>{"Exit north", "Plan"}));
    ASSERT_EQ(editor->searchList->size(), 1u);
    EXPECT_EQ(editor->searchList->resources[0]->getResourceName(), "Exit north");

    press(editor->searchCancel.get());
    // Cancel restores the field's placeholder text and empties the results.
    EXPECT_EQ(editor->searchField->getText(), "Click to Input for Search");
    EXPECT_TRUE(editor->searchList->empty());
}

TEST_F(EResourcesAuthoringTest, SearchResultsShowInTheViewStripEachWithALookOfItsOwn)
{
    add("Exit north", signs, 1);
    EResourcesNode* south = add("Exit south", red, 0);
    add("Plan", red, 0);
    add("Exit west", signs, 2); // a zone neither whole-zone view shows
    // Pushes the same node a second time, so the master list holds "Exit south" at two positions
    // and the search returns four results.
    list->push(south, new PRLabel("NOTE", 0));
    adopt();
    editor->setSearchQuestion([](std::string& text) {
        text = "exit";
        return true;
    });
    press(editor->searchField.get());
    editor->barState = EResourcesListEditor::OPEN_PAGE2;

    const EResourcesList& results = *editor->searchList;
    ASSERT_EQ(results.size(), 4u);
    // Expected look of each result: background in the category's colour at half alpha, so "Signs"
    // (0, 255, 0) gives (0, 1, 0, 0.5) and red gives (1, 0, 0, 0.5).
    const struct
    {
        const char* name;
        osg::Vec4f background;
    } expected[] = {{"Exit north", osg::Vec4f(0, 1, 0, 0.5f)},
                    {"Exit south", osg::Vec4f(1, 0, 0, 0.5f)},
                    {"Exit west", osg::Vec4f(0, 1, 0, 0.5f)},
                    {"Exit south", osg::Vec4f(1, 0, 0, 0.5f)}};
    PRCanvas* strip = editor->viewStrip->getStrip();
    for (std::size_t i = 0; i < results.size(); ++i)
    {
        SCOPED_TRACE(i);
        PRLabel* label = results.labels[i].get();
        EXPECT_EQ(results.resources[i]->getResourceName(), expected[i].name);
        EXPECT_TRUE(strip->hasWidget(label));
        // The name as the wrapping leaves it (a blank after the last word), not the type string.
        EXPECT_EQ(label->getText(), std::string(expected[i].name) + " ");
        EXPECT_EQ(label->getBgColor(), expected[i].background);
        EXPECT_EQ(label->getSize(), osg::Vec2f(80, 80));
        // A resource held twice is two items, never one widget added twice.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(results.labels[j].get(), label);
    }

    // Hovering and selecting one result changes that item alone.
    editor->showTooltip(results.labels[1].get());
    // Hovering enlarges only label 1 from 80 to 95, even though label 3 shows the same resource.
    EXPECT_EQ(results.labels[1]->getSize(), osg::Vec2f(95, 95));
    EXPECT_EQ(results.labels[3]->getSize(), osg::Vec2f(80, 80));
    ASSERT_TRUE(editor->selectItem(results.labels[3].get()));
    // Selection raises only the selected item's alpha to 1; the other copy of "Exit south" stays
    // at 0.5.
    EXPECT_EQ(results.labels[3]->getBgColor(), osg::Vec4f(1, 0, 0, 1));
    EXPECT_EQ(results.labels[1]->getBgColor(), osg::Vec4f(1, 0, 0, 0.5f));

    // The global view draws the same resources in the looks of its own list.
    editor->showTooltip(nullptr);
    // The global view shows the three resources of global value 0, "Plan" and both copies of "Exit
    // south", all red, and the search labels leave the strip.
    press(editor->globalViewButton.get());
    const EResourcesList& global = *editor->allGlobalList;
    ASSERT_EQ(global.size(), 3u);
    for (std::size_t i = 0; i < global.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(strip->hasWidget(global.labels[i].get()));
        EXPECT_EQ(global.labels[i]->getSize(), osg::Vec2f(80, 80));
        EXPECT_EQ(global.labels[i]->getBgColor(), osg::Vec4f(1, 0, 0, 0.5f));
    }
    EXPECT_FALSE(strip->hasWidget(results.labels[2].get()));
}

TEST_F(EResourcesAuthoringTest, AChangeKeepsTheOtherItemsAndDrawsTheChangedOneAfresh)
{
    add("Plan", red);
    EResourcesNode* sign = add("Exit", signs);
    add("Tower", red);
    adopt();
    // Builds the labels so that the snapshots below hold the labels the strips draw before the
    // edit.
    editor->activationPass(false);
    const std::vector<osg::ref_ptr<PRLabel>> before = editor->globalList->labels;
    const std::vector<osg::ref_ptr<PRLabel>> redGroup = editor->categoryList.lists[0]->labels;

    // The sign becomes a red map: only its own item may change.
    formAnswer.reset(new EResourceFormValues(note("Way out", red)));
    selectIn(EResourcesListEditor::GLOBAL_STRIP, editor->globalList.get(), 1);
    script.answer(false);
    press(editor->editButton.get());
    ASSERT_EQ(editor->globalList->size(), 3u);
    // Items around the changed one keep their label objects; only the edited resource at index 1
    // gets a new one.
    EXPECT_EQ(editor->globalList->labels[0], before[0]);
    EXPECT_EQ(editor->globalList->labels[2], before[2]);
    ASSERT_EQ(editor->categoryList.lists[0]->size(), 3u);
    EXPECT_EQ(editor->categoryList.lists[0]->labels[0], redGroup[0]);
    // The red group grows from two items to three, with the former entries at 0 and 2, so "Way
    // out" takes index 1 between them.
    EXPECT_EQ(editor->categoryList.lists[0]->labels[2], redGroup[1]);

    // Drawn again, every item shows its resource as it now stands, the changed one included, and
    // so after an option press that brings items in and out.
    const auto expectDrawnAsTheyStand = [this] {
        editor->activationPass(false);
        PRCanvas* strip = editor->globalStrip->getStrip();
        const EResourcesList& shown = *editor->globalList;
        for (std::size_t i = 0; i < shown.size(); ++i)
        {
            SCOPED_TRACE(shown.resources[i]->getResourceName());
            PRLabel* label = shown.labels[i].get();
            EXPECT_TRUE(strip->hasWidget(label));
            EXPECT_EQ(label->getText(), shown.resources[i]->getResourceName() + " ");
            EXPECT_EQ(label->getBgColor(), osg::Vec4f(1, 0, 0, 0.5f));
            EXPECT_EQ(label->getSize(), osg::Vec2f(80, 80));
        }
    };
    EXPECT_EQ(sign->getResourceName(), "Way out");
    expectDrawnAsTheyStand();
    ASSERT_EQ(editor->filter.titleOptions.size(), 3u);
    // Title option 0 narrows the strip to one item, and pressing it again restores all three.
    editor->filter.onPress(editor->filter.titleOptions[0].label.get());
    EXPECT_EQ(editor->globalList->size(), 1u);
    expectDrawnAsTheyStand();
    editor->filter.onPress(editor->filter.titleOptions[0].label.get());
    EXPECT_EQ(editor->globalList->size(), 3u);
    expectDrawnAsTheyStand();
    EXPECT_EQ(script.unexpected(), 0);
}
