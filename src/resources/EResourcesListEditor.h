#pragma once
#include "overlays/PRCanvas.h"
#include "overlays/PRLabel.h"
#include "overlays/PRMulti.h"
#include "resources/EResourcesCategoryList.h"
#include "resources/EResourcesFilter.h"
#include "resources/EResourcesList.h"
#include "resources/EResourcesTitleList.h"
#include "resources/EResourcesTransitioner.h"
#include "resources/EResourcesTypeList.h"
#include "widgets/IWidgetAnimationCallback.h"
#include "widgets/IWidgetEventHandler.h"

#include <osg/Vec2f>
#include <osg/Vec3f>
#include <osg/ref_ptr>
#include <osgGA/GUIEventHandler>

#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

/** The resource bar along the bottom of the 3D view: page 1 with the local and global strips,
    page 2 with one strip in a chosen view; its slides, its items, proximity activation, opening
    and the fly-to. Holds the master list and every list derived from it. */
class EResourcesListEditor : public osgGA::GUIEventHandler,
                             public osgNewWidget::IWidgetEventHandler,
                             public osgNewWidget::IWidgetAnimationCallback
{
public:
    /** Bar states: closed on page 1 or 2, open on page 1 or 2, open and raised on page 1. */
    enum BarState
    {
        CLOSED_PAGE1 = 1,
        CLOSED_PAGE2 = 2,
        OPEN_PAGE1 = 3,
        OPEN_PAGE2 = 4,
        RAISED = 5
    };
    /** Where an item lies: a view kind (1 to 5, 8), the global strip (6) or the local strip (7). */
    enum Source
    {
        ALL_GLOBAL = 1,
        ALL_LOCAL = 2,
        BY_TITLE = 3,
        BY_CATEGORY = 4,
        BY_TYPE = 5,
        GLOBAL_STRIP = 6,
        LOCAL_STRIP = 7,
        SEARCH = 8
    };

    EResourcesListEditor();

    const char* className() const override { return "GUIEventHandler"; }
    const char* libraryName() const override { return "osgGA"; }

    /** Builds the lists, widgets and views in the widget manager's user-interface canvas. */
    void init();

    bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa, osg::Object*,
                osg::NodeVisitor*) override;
    void handleEvent(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event) override;
    void animationFinished(osgNewWidget::Widget* widget) override;

    bool onBarPress(osgNewWidget::Widget* widget);
    bool selectItem(osgNewWidget::Widget* widget);
    void clearSelection();
    void showTooltip(osgNewWidget::Widget* widget);
    void resetViewButtons();
    /** Makes the filter options anew (all off), filters and places every widget of the bar. */
    void layoutBar();
    /** Rebuilds every list and view from the master list; the filter starts again all off. */
    void refreshLists();
    /** Filters the master list into the strips of page 1 and draws them. */
    void applyFilter();
    /** Fills the search results for the text of the search field, with the labels of the two
        whole-zone views (made first). */
    void runSearch();
    /** Asks for a search text and runs the search; Cancel changes nothing. */
    void runSearchDialog();
    void buildViewStrip();
    /** The proximity pass of a frame: who enters and leaves at the camera's place, then the strips
        of page 1. With `measure` false (a refresh of the lists, a layout) only the strips are drawn
        from the zones as the last frame found them: the camera may not stand where it will. */
    void activationPass(bool measure = true);
    void openResource();
    void onDoubleClick(osgNewWidget::Widget* widget);
    /** "+": asks for a new resource in the resource form and appends it with the camera's view. */
    void addNewResource();
    /** "Edit" and "E": edits the selected resource, or the current category in the category view. */
    void editSelected();
    /** "-": deletes the selected resource, or the current category with all its resources. */
    void removeSelected();
    /** "&Export Embedded Resource...": asks for a file and writes the master list to it. */
    void exportResources();
    /** "&Import Embedded Resource...": asks for a resource file; true when its list is now the
        master list. */
    bool importResources();
    /** Writes the master list as an ASCII resource file, atomically, after asking whether to lock
        it (an unlocked list only); false (with the message shown) on failure. */
    bool saveResourceFile(const std::string& path);
    /** Reads a resource file; its list becomes the master list (the previous one emptied in place).
        False, with the message shown and nothing changed, when it is no readable resource file. */
    bool loadResourceFile(const std::string& path);
    /** Runs the strip-ratio dialog. */
    void adjustRatio();

    /** The master list changed (load, merge, import): `locked` hides the editing buttons. */
    void setMasterList(EResourcesList* list, bool locked);
    EResourcesList* getMasterList() const { return masterList.get(); }

    void showBar();
    void hideBar();
    void showBarAndToggles();
    void hideBarAndToggles();
    void showToggles();
    bool isBarVisible() const { return barState != CLOSED_PAGE1 && barState != CLOSED_PAGE2; }
    float getBarHeight() const;

    /** Fills `target` with the resources of `source` in `zone` (1 local, 0 global), shared, with
        label copies of their own. */
    static void splitByZone(EResourcesList* target, const EResourcesList* source, int zone);
    /** The same split, the target taking the source's labels themselves: for a source that is
        drawn nowhere and whose labels are already copies of their own (the filter's result). */
    static void shareByZone(EResourcesList* target, const EResourcesList* source, int zone);
    /** The list that a source code names, or null (a group view with no valid group included). */
    EResourcesList* listOfSource(int source);

    /** Where the viewer stands; the view's camera manipulator unless a test says otherwise. */
    void setViewerPosition(std::function<osg::Vec3f()> position) { _viewerPosition = std::move(position); }
    /** Moves the branding overlay's bottom items up (positive) or down; none until branding exists. */
    void setBrandingSlide(std::function<void(float)> slide) { _brandingSlide = std::move(slide); }
    /** The resource form: the title, the categories it offers, whether `values` fill it (edit);
        false on Cancel, otherwise `values` hold what was entered. */
    typedef std::function<bool(const std::string&, const std::vector<erCategory>&, bool, EResourceFormValues&)>
        ResourceForm;
    /** The resource form; the toolkit's form unless a test says otherwise. */
    void setResourceForm(ResourceForm form) { _resourceForm = std::move(form); }
    /** The category form for an edit ("Edit Catergory"); false on Cancel. */
    void setCategoryForm(std::function<bool(erCategory&)> form) { _categoryForm = std::move(form); }
    /** The view a new resource takes; the view's camera manipulator unless a test says otherwise. */
    void setViewMatrixSource(std::function<osg::Matrixd()> source) { _viewMatrixSource = std::move(source); }
    /** Asks a search text; false on Cancel. The search dialog unless a test says otherwise. */
    void setSearchQuestion(std::function<bool(std::string&)> ask) { _askSearch = std::move(ask); }
    /** Asks the strip ratio (0 to 10); false on Cancel. The dialog unless a test says otherwise. */
    void setRatioQuestion(std::function<bool(int&)> ask) { _askRatio = std::move(ask); }

    // Bar state
    int barState = OPEN_PAGE1;
    int pendingSlide = -1;
    int hoverSource = LOCAL_STRIP;
    int selectionSource = -1;
    int viewKind = BY_CATEGORY;
    float stripRatio = 0.6f;
    osg::Vec2f localScroll, globalScroll;
    osg::Vec2f categoryScroll, typeScroll, titleScroll, allGlobalScroll, allLocalScroll, searchScroll;
    std::unique_ptr<EResourcesTransitioner> transitioner;
    double lastFrameTime = -1.0;

    // Widgets
    osg::ref_ptr<PRCanvas> barCanvas;
    osg::ref_ptr<PRLabel> toggleLeft, toggleRight, localTitle, globalTitle;
    osg::ref_ptr<PRLabel> searchButton, searchField, searchCancel;
    osg::ref_ptr<PRLabel> addButton, removeButton, editButton, addButton2, removeButton2, editButton2;
    osg::ref_ptr<PRLabel> backButton, showAllButton, filterButton, filterOffButton;
    osg::ref_ptr<PRLabel> titleViewButton, categoryViewButton, typeViewButton, globalViewButton, localViewButton;
    osg::ref_ptr<PRLabel> ratioHandle, lockedLabel, lockedLabel2;
    osg::ref_ptr<PRMulti> localStrip, globalStrip, viewStrip;

    // Lists
    osg::ref_ptr<EResourcesList> masterList, localList, globalList, allLocalList, allGlobalList, filteredList,
        searchList;
    EResourcesCategoryList categoryList;
    EResourcesTitleList titleList;
    EResourcesTypeList typeList;
    EResourcesFilter filter;

    /** The filter panel's height below the visible bar while every option row fits on one line. */
    static constexpr float kFilterHeight = 130.0f;

protected:
    ~EResourcesListEditor() override;

private:
    float windowWidth() const;
    float barHeight() const;
    float canvasHeight() const { return barHeight() + filter.panelHeight(); }
    /** Sizes and places every widget of the bar for the window and the filter panel, and draws. */
    void placeBar();
    /** The filter's options from the views, all off. */
    void rebuildFilterOptions();
    /** The filter's pass into filteredList, localList and globalList, without drawing. */
    void filterLists();
    void pressSearchButton();
    void pressSearchField();
    void pressSearchCancel();
    /** What edit and delete act on: a resource of the master list, the current category, or nothing. */
    struct Selection
    {
        osg::ref_ptr<EResourcesNode> resource;
        bool category = false;
    };
    Selection currentSelection();
    osg::Matrixd currentViewMatrix() const;
    bool askResourceForm(const std::string& title, bool fill, EResourceFormValues& values);
    /** Runs an editing operation from a bar button, the button highlighted meanwhile. */
    void pressEditing(PRLabel* button, void (EResourcesListEditor::*operation)());
    /** Starts a slide of the canvas and both toggles. */
    void slideBar(int property, float canvasTo, float leftTo, float rightTo, float start, float end);
    void pressToggle();
    void pressShowAll();
    void pressBack();
    void pressFilter();
    void slideBranding(float distance);
    bool isSliding() const { return pendingSlide != -1; }
    void setEditingShown(bool shown);
    /** Draws one strip of page 1 from a list; true when it drew anything other than last time. */
    void drawStrip(PRMulti* strip, EResourcesList* list, bool local, std::vector<const void*>& drawn,
                   const std::vector<char>& visible);
    void setUpItem(PRLabel* label, const EResourcesNode& resource, bool hovered, bool selected, float plainAlpha,
                   const erCategory& colour);
    void addItem(PRMulti* strip, PRLabel* label, const EResourcesNode& resource, bool hovered);
    void drawResourceItems(EResourcesList* list, const erCategory* groupColour);
    osg::Vec3f viewerPosition() const;
    bool isViewGroupButton(osgNewWidget::Widget* widget, int view) const;

    bool _editingLocked = false;
    /** hideBar from the raised bar: close once the lowering has finished. */
    bool _pendingClose = false;
    /** Canvas slides started and not yet finished. */
    int _slidesRunning = 0;
    /** How far the last raise moved the branding items up, for the lowering. */
    float _raisedBy = 0.0f;
    /** What the strips of page 1 drew at the last pass (labels and their looks), to draw only
        what changed. */
    std::vector<const void*> _localDrawn, _globalDrawn;
    /** The look each item label was last given, and its reposition badge: an item is touched only
        where its look changed, and badges are made once. */
    struct ItemLook
    {
        std::string name; // the resource name that `text` was wrapped from
        std::string text;
        bool hovered = false;
        bool selected = false;
        osg::Vec4f background;
    };
    std::map<const PRLabel*, ItemLook> _looks;
    std::map<const PRLabel*, osg::ref_ptr<PRLabel>> _badges;
    std::function<osg::Vec3f()> _viewerPosition;
    std::function<void(float)> _brandingSlide;
    std::function<bool(int&)> _askRatio;
    std::function<bool(std::string&)> _askSearch;
    ResourceForm _resourceForm;
    std::function<bool(erCategory&)> _categoryForm;
    std::function<osg::Matrixd()> _viewMatrixSource;
};
