/*
 * Runs the embedded-resource bar: one canvas twice the window width holds page one (the local and
 * global strips with add, remove, edit, show-all and filter buttons) and page two (a view strip by
 * category, title, file type, zone or search). Slides move the canvas, and barState changes only
 * when a slide reports itself finished through animationFinished, guided by pendingSlide. Every
 * list derives from masterList: refreshLists splits it by zone, groups it, filters it and searches
 * it, then lays the bar out again. Each FRAME measures the viewer's distance to the local
 * resources and may open one, and modal dialogs run frames underneath, so lists and the editor are
 * held by ref_ptr across them.
 */
#include "resources/EResourcesListEditor.h"

#include "navigation/BexaKeySwitchMatrixManipulator.h"
#include "overlays/TextWrapping.h"
#include "resources/AdjustRatioDialog.h"
#include "resources/EResourcesLabelStock.h"
#include "common/AtomicFileWriter.h"
#include "common/FileNameHelpers.h"
#include "common/GenericFileDialog.h"
#include "common/MessageDialog.h"
#include "common/StreamWriting.h"
#include "loading/ModelFileReader.h"
#include "resources/ERExportOptionDialog.h"
#include "resources/EResourcesInfoCard.h"
#include "resources/NewCategoryDialog.h"
#include "resources/NewEResourceDialog.h"
#include "resources/EResourcesSearch.h"
#include "resources/SearchDialog.h"
#include "resources/ResourceOpener.h"
#include "settings/GlobalSettings.h"
#include "widgets/Canvas.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include <osgViewer/View>

#include <cmath>
#include <sys/stat.h>
#include <unordered_map>

using osgNewWidget::Widget;
using osgNewWidget::WidgetAnimator;
using osgNewWidget::WidgetManager;

namespace
{
// The field shows this text when no query is set: runSearch treats it as an empty search, and the
// "No Match!" item appears only when the field shows something else.
const char* const kSearchPrompt = "Click to Input for Search";
const int kLabelFlags = osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER;
// The filter button shows the first colour while any filter option is on and the second while none
// is; activationPass picks one on each pass.
const osg::Vec4f kFilterOnColour(0.0f, 0.5f, 0.0f, 0.5f);
const osg::Vec4f kFilterOffColour(0.7f, 0.2f, 0.2f, 0.5f);

// Either the parent or the handler may be null; that widget is then simply not added to a parent,
// or not given a handler.
osg::ref_ptr<PRLabel> makeLabel(const std::string& text, osgNewWidget::Canvas* parent,
                                osgNewWidget::IWidgetEventHandler* handler)
{
    osg::ref_ptr<PRLabel> label = new PRLabel(text, kLabelFlags);
    if (handler) label->setEventHandler(handler);
    if (parent) parent->addWidget(label.get());
    return label;
}

// Category channels are stored as 0..255 and scaled to 0..1; for example, red 255, green 128, blue
// 0 gives (1.0, 0.502, 0.0, alpha).
osg::Vec4f colourOf(const erCategory& category, float alpha)
{
    return osg::Vec4f(category.red / 255.0f, category.green / 255.0f, category.blue / 255.0f, alpha);
}

void showMessage(const std::string& text)
{
    WidgetManager::instance()->showMessage(text, osgNewWidget::CORNER_BOTTOM_RIGHT, false);
}

// Wraps a resource name for an item label, passing 12 and 3 as the limits; the line count and the
// cut flag that wrapWords reports are not used.
std::string wrappedName(const std::string& name)
{
    std::string out;
    int lines = 0;
    bool cut = false;
    wrapWords(name, out, lines, 12, 3, cut, 1);
    return out;
}

// A small white square with a transparent border. addItem puts one on each item whose reposition
// value is 0, and the same item keeps it across redraws.
osg::ref_ptr<PRLabel> makeBadge()
{
    osg::ref_ptr<PRLabel> badge = new PRLabel("", kLabelFlags);
    badge->setFontSize(10);
    badge->setTextColor(osg::Vec4f(1, 1, 1, 1));
    badge->setBgColor(osg::Vec4f(1, 1, 1, 1));
    badge->setBorderColor(osg::Vec4f(0, 0, 0, 0));
    badge->setSize(osg::Vec2f(15, 15));
    return badge;
}
} // namespace

// All eight lists start out as real, empty objects, so the list pointers are never null. The
// widgets stay null until init runs, and the methods that touch them check valid() first.
EResourcesListEditor::EResourcesListEditor()
    : transitioner(new EResourcesTransitioner), masterList(new EResourcesList), localList(new EResourcesList),
      globalList(new EResourcesList), allLocalList(new EResourcesList), allGlobalList(new EResourcesList),
      filteredList(new EResourcesList), searchList(new EResourcesList)
{
}

EResourcesListEditor::~EResourcesListEditor() = default;

// Falls back to 1280 when the widget manager has no UI canvas yet.
float EResourcesListEditor::windowWidth() const
{
    osgNewWidget::Canvas* ui = WidgetManager::instance()->getUiCanvas();
    return ui ? ui->getSize().x() : 1280.0f;
}

float EResourcesListEditor::barHeight() const { return GlobalSettings::instance->resourceBarHeight; }

// Builds every widget of both pages once, then fills the lists. The toggles go on the UI canvas
// rather than on the bar, so slideBar moves them on their own and they stay on screen while the
// bar is hidden.
void EResourcesListEditor::init()
{
    // The local strip takes this share of the window width less 240, and the global strip takes
    // the rest; adjustRatio changes it in tenths.
    stripRatio = 0.6f;
    pendingSlide = -1;
    hoverSource = -1;
    localScroll = globalScroll = categoryScroll = typeScroll = titleScroll = allGlobalScroll = allLocalScroll =
        searchScroll = osg::Vec2f();
    // The bar starts open on page one. viewKind stays -1 until the lists are built, so the first
    // view-strip build adds no items.
    barState = OPEN_PAGE1;
    viewKind = -1;

    const float W = windowWidth();
    const float e = barHeight();
    osgNewWidget::Canvas* ui = WidgetManager::instance()->getUiCanvas();
    barCanvas = new PRCanvas(osgNewWidget::WIDGET_BACKGROUND);
    if (ui) ui->addWidget(barCanvas.get());
    toggleLeft = makeLabel("v", ui, this);
    localStrip = new PRMulti(osg::Vec2f((W - 240) * 0.6f, e - 60));
    localStrip->setEventHandler(this);
    localStrip->getStrip()->setEventHandler(this);
    barCanvas->addWidget(localStrip.get());
    localTitle = makeLabel("Local Resources (spatially aware) :", barCanvas.get(), this);
    localTitle->setBorderColor(osg::Vec4f(1, 1, 1, 0));
    localTitle->setBgColor(osg::Vec4f(1, 1, 1, 0));
    globalStrip = new PRMulti(osg::Vec2f((W - 240) * 0.4f, e - 60));
    globalStrip->setEventHandler(this);
    globalStrip->getStrip()->setEventHandler(this);
    barCanvas->addWidget(globalStrip.get());
    globalTitle = makeLabel("Global Resources :", barCanvas.get(), this);
    globalTitle->setBorderColor(osg::Vec4f(1, 1, 1, 0));
    globalTitle->setBgColor(osg::Vec4f(1, 1, 1, 0));
    addButton = makeLabel("+", barCanvas.get(), this);
    removeButton = makeLabel("-", barCanvas.get(), this);
    editButton = makeLabel("Edit", barCanvas.get(), this);
    showAllButton = makeLabel("Show All", barCanvas.get(), this);
    filterButton = makeLabel("Filter", barCanvas.get(), this);
    filterButton->setBgColor(kFilterOffColour);
    filterOffButton = makeLabel("X", barCanvas.get(), this);
    ratioHandle = makeLabel("", barCanvas.get(), this);
    ratioHandle->setBorderColor(osg::Vec4f(1, 1, 1, 0));
    toggleRight = makeLabel("v", ui, this);
    viewStrip = new PRMulti(osg::Vec2f(W - 240, e - 55));
    viewStrip->setEventHandler(this);
    viewStrip->getStrip()->setEventHandler(this);
    barCanvas->addWidget(viewStrip.get());
    backButton = makeLabel("< Back", barCanvas.get(), this);
    addButton2 = makeLabel("+", barCanvas.get(), this);
    removeButton2 = makeLabel("-", barCanvas.get(), this);
    editButton2 = makeLabel("E", barCanvas.get(), this);
    titleViewButton = makeLabel("Title", barCanvas.get(), this);
    categoryViewButton = makeLabel("Category", barCanvas.get(), this);
    typeViewButton = makeLabel("FileType", barCanvas.get(), this);
    globalViewButton = makeLabel("Global", barCanvas.get(), this);
    localViewButton = makeLabel("Local", barCanvas.get(), this);
    searchButton = makeLabel("Search:", barCanvas.get(), this);
    searchField = makeLabel(kSearchPrompt, barCanvas.get(), this);
    searchCancel = makeLabel("X", barCanvas.get(), this);
    // The Locked labels get no handler, so presses on them do nothing. They are shown only while
    // editing is locked (see setEditingShown).
    lockedLabel = makeLabel("Locked", barCanvas.get(), nullptr);
    lockedLabel->hide();
    lockedLabel2 = makeLabel("Locked", barCanvas.get(), nullptr);
    lockedLabel2->hide();
    // The filter is handed applyFilter as its callback, which refilters and redraws both strips
    // without measuring ranges.
    filter.init(barCanvas.get(), [this] { applyFilter(); });

    // refreshLists ends in placeBar, which sizes and places every widget created above.
    refreshLists();
    // The category view is the one page two shows first, and its button is highlighted to match.
    viewKind = BY_CATEGORY;
    resetViewButtons();
    categoryViewButton->setBgColor(GlobalSettings::instance->highlightColor);
}

// The options come from the group keys of the title, category and type views, so those views must
// already be built; refreshLists builds them first.
void EResourcesListEditor::rebuildFilterOptions()
{
    filter.layoutOptions(windowWidth());
    filter.rebuildOptions(titleList.letters, categoryList.categories, typeList.types);
}

// Runs on a resize, on the filter-off button and after a ratio change.
void EResourcesListEditor::layoutBar()
{
    if (!barCanvas.valid()) return;
    // Every rebuild of the options is followed by filtering: the strips show what the (now all
    // off) options say, never what the options before them said.
    rebuildFilterOptions();
    filterLists();
    placeBar();
}

// Puts the canvas, the toggles and every widget for the current barState. Page one spans canvas x
// from 0 to W and page two from W to 2W, so canvas x 0 shows page one and x -W shows page two.
void EResourcesListEditor::placeBar()
{
    if (!barCanvas.valid()) return;
    const float W = windowWidth();
    const float e = barHeight();
    const float H = canvasHeight();
    // Twice the window wide, one half per page; the height H includes the room the filter panel
    // uses when the bar is raised.
    barCanvas->setSize(osg::Vec2f(2 * W, H));
    toggleLeft->setSize(osg::Vec2f(15, 15));
    toggleRight->setSize(osg::Vec2f(15, 15));
    struct Place
    {
        float cx, cy, lx, ly, rx, ry;
    };
    Place p;
    // Canvas y e-H brings canvas rows H-e..H onto screen rows 0..e, which is where the bar's
    // widgets sit. y -H takes the whole canvas off screen, and y 0 (raised) shows all of it. The
    // toggles follow: x 10 is on screen, and W+10 or 10-W is off it, so only the toggle of the
    // current page shows.
    switch (barState)
    {
    case CLOSED_PAGE1: p = {0, -H, 10, 30, W + 10, 30}; break;
    case CLOSED_PAGE2: p = {-W, -H, 10 - W, 30, 10, 30}; break;
    case OPEN_PAGE2: p = {-W, e - H, 10 - W, e - 20, 10, e - 20}; break;
    case RAISED: p = {0, 0, 10, H - 20, W + 10, H - 20}; break;
    default: p = {0, e - H, 10, e - 20, W + 10, e - 20}; break;
    }
    barCanvas->setPosition(osg::Vec2f(p.cx, p.cy));
    toggleLeft->setPosition(osg::Vec2f(p.lx, p.ly));
    toggleRight->setPosition(osg::Vec2f(p.rx, p.ry));

    // Worked through with W 1280 and ratio 0.6: L is 624 and G is 416. The local strip spans x 180
    // to 804, the 30-wide ratio handle follows it, and the global strip runs from 834 to 1250.
    const float L = (W - 240) * stripRatio;
    const float G = (W - 240) * (1 - stripRatio);
    const auto place = [](Widget* widget, float w, float h, float x, float y) {
        widget->setSize(osg::Vec2f(w, h));
        widget->setPosition(osg::Vec2f(x, y));
    };
    place(localStrip.get(), L, e - 60, 180, H - e + 20);
    place(localTitle.get(), 300, 26, 190, H - 37);
    place(ratioHandle.get(), 30, e - 60, L + 180, H - e + 20);
    place(globalStrip.get(), G, e - 60, L + 210, H - e + 20);
    place(globalTitle.get(), 180, 26, L + 220, H - 37);
    place(addButton.get(), 26, 26, 25, H - 70);
    place(removeButton.get(), 26, 26, 60, H - 70);
    place(editButton.get(), 40, 26, 95, H - 70);
    place(showAllButton.get(), 110, 30, 25, H - 114);
    place(filterButton.get(), 80, 30, 25, H - 155);
    place(filterOffButton.get(), 30, 30, 105, H - 155);
    // Page-two widgets are offset by W, and the search controls by 2W from the right edge, so they
    // sit on the canvas's second half.
    place(viewStrip.get(), W - 240, e - 55, W + 210, H - e + 10);
    place(backButton.get(), 85, 35, W + 30, H - e + 65);
    place(addButton2.get(), 35, 35, W + 160, H - 69);
    place(removeButton2.get(), 35, 35, W + 160, H - 116);
    place(editButton2.get(), 35, 35, W + 160, H - 162);
    place(categoryViewButton.get(), 90, 26, W + 245, H - 36);
    place(globalViewButton.get(), 70, 26, W + 335, H - 36);
    place(localViewButton.get(), 70, 26, W + 405, H - 36);
    place(typeViewButton.get(), 90, 26, W + 475, H - 36);
    place(titleViewButton.get(), 70, 26, W + 565, H - 36);
    place(searchButton.get(), 60, 26, 2 * W - 452, H - 36);
    place(searchField.get(), 300, 26, 2 * W - 392, H - 36);
    place(searchCancel.get(), 26, 26, 2 * W - 92, H - 36);
    place(lockedLabel.get(), 110, 30, 25, H - 70);
    lockedLabel->setTextColor(osg::Vec4f(1, 0, 0, 0.6f));
    place(lockedLabel2.get(), 60, 35, W + 140, H - 116);
    lockedLabel2->setTextColor(osg::Vec4f(1, 0, 0, 0.6f));

    // The strips were resized: draw them again.
    _localDrawn.clear();
    _globalDrawn.clear();
    activationPass(false);
    buildViewStrip();
    EResourcesInfoCard::instance()->layout();
}

// Zero while the bar is closed on either page. Raised, it adds the filter panel less 20; for
// example, e 200 with a panel of 150 gives 330.
float EResourcesListEditor::getBarHeight() const
{
    switch (barState)
    {
    case CLOSED_PAGE1:
    case CLOSED_PAGE2: return 0.0f;
    case RAISED: return barHeight() + filter.panelHeight() - 20.0f;
    default: return barHeight();
    }
}

// ---------------------------------------------------------------------------------------------
// Slides

void EResourcesListEditor::slideBar(int property, float canvasTo, float leftTo, float rightTo, float start, float end)
{
    // Only the canvas's animation names this editor as its callback, so each slideBar call counts
    // exactly one finish in animationFinished. The toggles move in step with no callback.
    WidgetAnimator* animator = WidgetAnimator::instance();
    animator->addAnimation(barCanvas.get(), property, start, end, canvasTo, this);
    animator->addAnimation(toggleLeft.get(), property, start, end, leftTo, nullptr);
    animator->addAnimation(toggleRight.get(), property, start, end, rightTo, nullptr);
    ++_slidesRunning;
}

// The branding callback is optional, and a zero distance is not passed on.
void EResourcesListEditor::slideBranding(float distance)
{
    if (_brandingSlide && distance != 0.0f) _brandingSlide(distance);
}

// Chooses the slide from the current state: a closed bar opens on the page it was on (1), an open
// bar closes (2), and a raised bar is lowered to open (6), not closed. The branding moves by e-50
// each way, and by the recorded raise amount when lowering.
void EResourcesListEditor::pressToggle()
{
    const float W = windowWidth();
    const float e = barHeight();
    const float H = canvasHeight();
    // Any expanded category group collapses, so the category view shows its buttons the next time.
    categoryList.expanded = false;
    switch (barState)
    {
    case CLOSED_PAGE1:
    case CLOSED_PAGE2:
        pendingSlide = 1;
        slideBar(osgNewWidget::PROP_Y, e - H, e - 20, e - 20, 0.0f, 0.33f);
        slideBranding(e - 50);
        break;
    case OPEN_PAGE1:
    case OPEN_PAGE2:
        pendingSlide = 2;
        slideBar(osgNewWidget::PROP_Y, -H, 30, 30, 0.0f, 0.33f);
        slideBranding(-(e - 50));
        break;
    case RAISED:
        pendingSlide = 6;
        slideBar(osgNewWidget::PROP_Y, e - H, e - 20, e - 20, 0.0f, 0.33f);
        slideBranding(-_raisedBy);
        _raisedBy = 0.0f;
        break;
    }
    (void)W;
}

// Page two is built before it slides in. From the raised state the canvas is first lowered (time 0
// to 0.35) and then slid sideways (0.35 to 1), which makes two running slides under one
// pendingSlide. Any other state ignores the press.
void EResourcesListEditor::pressShowAll()
{
    const float W = windowWidth();
    const float e = barHeight();
    const float H = canvasHeight();
    if (barState == OPEN_PAGE1)
    {
        buildViewStrip();
        pendingSlide = 3;
        slideBar(osgNewWidget::PROP_X, -W, 10 - W, 10, 0.0f, 0.75f);
    }
    else if (barState == RAISED)
    {
        buildViewStrip();
        pendingSlide = 3;
        slideBar(osgNewWidget::PROP_Y, e - H, e - 20, e - 20, 0.0f, 0.35f);
        slideBar(osgNewWidget::PROP_X, -W, 10 - W, 10, 0.35f, 1.0f);
        slideBranding(-_raisedBy);
        _raisedBy = 0.0f;
    }
}

// The view strip is emptied as the bar returns to page one; the next show-all builds it again.
void EResourcesListEditor::pressBack()
{
    const float W = windowWidth();
    pendingSlide = 4;
    slideBar(osgNewWidget::PROP_X, 0, 10, W + 10, 0.0f, 0.75f);
    viewStrip->clear();
}

// Raising moves the canvas to y 0 so the filter panel below the strips shows, and the toggles move
// to H-20. Pressed again while raised, the bar lowers back to open.
void EResourcesListEditor::pressFilter()
{
    const float e = barHeight();
    const float H = canvasHeight();
    if (barState == OPEN_PAGE1)
    {
        pendingSlide = 5;
        slideBar(osgNewWidget::PROP_Y, 0, H - 20, H - 20, 0.0f, 0.35f);
        // Remembered, so that lowering moves the branding back by what this raise moved it
        // even when the panel's height changed in between.
        _raisedBy = H - e;
        slideBranding(_raisedBy);
    }
    else if (barState == RAISED)
    {
        pendingSlide = 6;
        slideBar(osgNewWidget::PROP_Y, e - H, e - 20, e - 20, 0.0f, 0.35f);
        slideBranding(-_raisedBy);
        _raisedBy = 0.0f;
    }
}

// Finishes of the toggles' animations are ignored. The state changes on each canvas finish, but
// pendingSlide is cleared only after the last running slide is done.
void EResourcesListEditor::animationFinished(Widget* widget)
{
    if (widget != barCanvas.get()) return;
    if (_slidesRunning > 0) --_slidesRunning;
    switch (pendingSlide)
    {
    case 1:
        toggleLeft->setText("v");
        toggleRight->setText("v");
        // A closed bar reopens on the page it was closed on: CLOSED_PAGE1 goes to OPEN_PAGE1 and
        // CLOSED_PAGE2 to OPEN_PAGE2.
        barState = barState == CLOSED_PAGE1 ? OPEN_PAGE1 : OPEN_PAGE2;
        break;
    case 2:
        toggleLeft->setText("^");
        toggleRight->setText("^");
        barState = barState == OPEN_PAGE1 ? CLOSED_PAGE1 : CLOSED_PAGE2;
        break;
    case 3: barState = OPEN_PAGE2; break;
    case 4: barState = OPEN_PAGE1; break;
    case 5: barState = RAISED; break;
    case 6: barState = barState == RAISED ? OPEN_PAGE1 : OPEN_PAGE2; break;
    default: break;
    }
    if (_slidesRunning > 0) return;
    pendingSlide = -1;
    // A close asked for during a raise or lower runs here once the bar has come to rest open on
    // page one. For example, hideBar while raised lowers the bar, and this then closes it.
    if (_pendingClose && barState == OPEN_PAGE1)
    {
        _pendingClose = false;
        pressToggle();
    }
}

// Ignored while sliding. From the raised state pressToggle lowers the bar to open, which counts as
// shown.
void EResourcesListEditor::showBar()
{
    if (!barCanvas.valid() || isSliding()) return;
    if (barState == CLOSED_PAGE1 || barState == CLOSED_PAGE2 || barState == RAISED) pressToggle();
}

void EResourcesListEditor::hideBar()
{
    if (!barCanvas.valid()) return;
    if (isSliding())
    {
        // Closed once the running slide is done (states change only when a slide finishes).
        if (barState == RAISED || pendingSlide == 6 || pendingSlide == 5) _pendingClose = true;
        return;
    }
    if (barState == OPEN_PAGE1 || barState == OPEN_PAGE2)
        pressToggle();
    else if (barState == RAISED)
    {
        // A raised bar cannot close in one slide: it is lowered first, and the flag closes it when
        // that slide ends.
        pressToggle();
        _pendingClose = true;
    }
}

void EResourcesListEditor::showBarAndToggles()
{
    showBar();
    showToggles();
}

void EResourcesListEditor::hideBarAndToggles()
{
    hideBar();
    if (!toggleLeft.valid()) return;
    toggleLeft->hide();
    toggleRight->hide();
}

void EResourcesListEditor::showToggles()
{
    if (!toggleLeft.valid()) return;
    toggleLeft->show();
    toggleRight->show();
}

// ---------------------------------------------------------------------------------------------
// Events

bool EResourcesListEditor::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter&, osg::Object*,
                                  osg::NodeVisitor*)
{
    // Always returns false, so every event also reaches the viewer's other handlers.
    if (!barCanvas.valid()) return false;
    switch (ea.getEventType())
    {
    case osgGA::GUIEventAdapter::PUSH:
        if (ea.getButtonMask() == osgGA::GUIEventAdapter::RIGHT_MOUSE_BUTTON) clearSelection();
        break;
    case osgGA::GUIEventAdapter::FRAME:
    {
        const double now = ea.getTime();
        // The first frame gets a step of 0 because no earlier time was recorded.
        const float dt = lastFrameTime < 0.0 ? 0.0f : static_cast<float>(now - lastFrameTime);
        lastFrameTime = now;
        if (transitioner->isActive()) transitioner->update(dt);
        // Measures every local resource against the viewer on each frame, which is where resources
        // enter or leave range and may open.
        activationPass();
        break;
    }
    // A resize rebuilds the filter options, refilters and lays the bar out again for the new
    // width.
    case osgGA::GUIEventAdapter::RESIZE: layoutBar(); break;
    default: break;
    }
    return false;
}

// Widget events from the bar: a press selects or acts, a double click expands a group or opens an
// item, and a move sets hover and shows the tooltip.
void EResourcesListEditor::handleEvent(Widget* widget, const osgNewWidget::WidgetEvent& event)
{
    switch (event.type)
    {
    case osgGA::GUIEventAdapter::PUSH: onBarPress(widget); break;
    case osgGA::GUIEventAdapter::DOUBLECLICK: onDoubleClick(widget); break;
    case osgGA::GUIEventAdapter::MOVE: showTooltip(widget); break;
    default: break;
    }
}

// Returns true when the press was handled. An item or group button is selected first and ends the
// press; the ratio handle is taken before the slide check, so it works even mid-slide.
bool EResourcesListEditor::onBarPress(Widget* widget)
{
    if (!widget || selectItem(widget)) return true;
    if (widget == ratioHandle.get())
    {
        adjustRatio();
        return true;
    }
    const bool slideButton = widget == toggleLeft.get() || widget == toggleRight.get() ||
                             widget == showAllButton.get() || widget == backButton.get() ||
                             widget == filterButton.get();
    // A press while the bar slides would start a second slide from the state it is leaving.
    if (slideButton && isSliding()) return true;
    // Every other button closes the info card before it acts.
    EResourcesInfoCard::instance()->close();
    if (widget == toggleLeft.get() || widget == toggleRight.get())
        pressToggle();
    else if (widget == showAllButton.get())
        pressShowAll();
    else if (widget == backButton.get())
        pressBack();
    else if (widget == filterButton.get())
        pressFilter();
    else if (widget == filterOffButton.get())
        layoutBar();
    else if (widget == searchButton.get())
        pressSearchButton();
    else if (widget == searchField.get())
        pressSearchField();
    else if (widget == searchCancel.get())
        pressSearchCancel();
    else if (widget == addButton.get() || widget == addButton2.get())
        pressEditing(static_cast<PRLabel*>(widget), &EResourcesListEditor::addNewResource);
    else if (widget == editButton.get() || widget == editButton2.get())
        pressEditing(static_cast<PRLabel*>(widget), &EResourcesListEditor::editSelected);
    else if (widget == removeButton.get() || widget == removeButton2.get())
        pressEditing(static_cast<PRLabel*>(widget), &EResourcesListEditor::removeSelected);
    else
    {
        // Each view button with its view kind and the scroll that view last had. Choosing one
        // collapses the grouped views, restores that scroll and redraws the view strip.
        struct ViewButton
        {
            PRLabel* button;
            int kind;
            osg::Vec2f* scroll;
        };
        const ViewButton views[] = {{globalViewButton.get(), ALL_GLOBAL, &allGlobalScroll},
                                    {localViewButton.get(), ALL_LOCAL, &allLocalScroll},
                                    {titleViewButton.get(), BY_TITLE, &titleScroll},
                                    {categoryViewButton.get(), BY_CATEGORY, &categoryScroll},
                                    {typeViewButton.get(), BY_TYPE, &typeScroll}};
        for (const ViewButton& view : views)
        {
            if (widget != view.button) continue;
            categoryList.expanded = titleList.expanded = typeList.expanded = false;
            viewKind = view.kind;
            viewStrip->getStrip()->setScrollOffset(*view.scroll);
            resetViewButtons();
            view.button->setBgColor(GlobalSettings::instance->highlightColor);
            buildViewStrip();
            return true;
        }
        return false;
    }
    return true;
}

// Only the title, category and type views have group buttons; any other view gives false.
bool EResourcesListEditor::isViewGroupButton(Widget* widget, int view) const
{
    const std::vector<osg::ref_ptr<PRLabel>>* buttons = view == BY_TITLE      ? &titleList.buttons
                                                        : view == BY_CATEGORY ? &categoryList.buttons
                                                        : view == BY_TYPE     ? &typeList.buttons
                                                                              : nullptr;
    if (!buttons) return false;
    for (const osg::ref_ptr<PRLabel>& button : *buttons)
        if (button.get() == widget) return true;
    return false;
}

// The list a source number stands for. Grouped views answer with the list of their hovered group,
// so the result depends on hoveredGroup at the moment of the call, and it is null when that group
// is gone.
EResourcesList* EResourcesListEditor::listOfSource(int source)
{
    switch (source)
    {
    case ALL_GLOBAL: return allGlobalList.get();
    case ALL_LOCAL: return allLocalList.get();
    case BY_TITLE:
        return titleList.isGroup(titleList.hoveredGroup) ? titleList.lists[titleList.hoveredGroup].get() : nullptr;
    case BY_CATEGORY:
        return categoryList.isGroup(categoryList.hoveredGroup) ? categoryList.lists[categoryList.hoveredGroup].get()
                                                               : nullptr;
    case BY_TYPE:
        return typeList.isGroup(typeList.hoveredGroup) ? typeList.lists[typeList.hoveredGroup].get() : nullptr;
    case GLOBAL_STRIP: return globalList.get();
    case LOCAL_STRIP: return localList.get();
    case SEARCH: return searchList.get();
    default: return nullptr;
    }
}

// Finds what was pressed among what the current page shows. Page one (also raised) checks the
// local and then the global strip; page two checks the current view's flat list or, for a grouped
// view, the expanded group's items or else its group buttons. A closed bar finds nothing.
bool EResourcesListEditor::selectItem(Widget* widget)
{
    struct Hit
    {
        EResourcesList* list = nullptr;
        int source = -1;
        int index = -1;
        int* group = nullptr;
    } hit;
    const auto tryList = [&](EResourcesList* list, int source) {
        if (hit.index >= 0 || !list) return;
        const int index = list->indexOfLabel(widget);
        if (index >= 0) hit = {list, source, index, nullptr};
    };
    const auto tryButtons = [&](const std::vector<osg::ref_ptr<PRLabel>>& buttons, int* group) {
        for (std::size_t i = 0; i < buttons.size() && hit.index < 0; ++i)
            if (buttons[i].get() == widget) hit = {nullptr, viewKind, static_cast<int>(i), group};
    };
    if (barState == OPEN_PAGE1 || barState == RAISED)
    {
        tryList(localList.get(), LOCAL_STRIP);
        tryList(globalList.get(), GLOBAL_STRIP);
    }
    else if (barState == OPEN_PAGE2)
    {
        if (viewKind == ALL_GLOBAL) tryList(allGlobalList.get(), viewKind);
        if (viewKind == ALL_LOCAL) tryList(allLocalList.get(), viewKind);
        if (viewKind == SEARCH) tryList(searchList.get(), viewKind);
        const auto tryView = [&](auto& view) {
            if (view.expanded)
                tryList(view.isGroup(view.hoveredGroup) ? view.lists[view.hoveredGroup].get() : nullptr, viewKind);
            else
                tryButtons(view.buttons, &view.selectedGroup);
        };
        if (viewKind == BY_TITLE) tryView(titleList);
        if (viewKind == BY_CATEGORY) tryView(categoryList);
        if (viewKind == BY_TYPE) tryView(typeList);
    }
    if (hit.index < 0) return false;

    // Holds the hit list through clearSelection and the redraw that follow.
    osg::ref_ptr<EResourcesList> keep = hit.list;
    selectionSource = hit.source;
    // Only one selection exists at a time: every list and group is cleared before the hit is set.
    // selectionSource is recorded first, and edit and remove read it later.
    clearSelection();
    if (hit.list)
        hit.list->selectedIndex = hit.index;
    else
        *hit.group = hit.index;
    // Page two redraws the view strip; otherwise the two strips are redrawn through
    // activationPass.
    if (barState == OPEN_PAGE2)
        buildViewStrip();
    else
        activationPass();
    // Only a resource item opens the card; a group button just shows as selected.
    if (hit.list) EResourcesInfoCard::instance()->showCollapsed(hit.list->resources[hit.index].get());
    return true;
}

// Drops the selected index of every flat list and every group list, and each view's selected
// group; hover indices are left alone.
void EResourcesListEditor::clearSelection()
{
    for (EResourcesList* list :
         {localList.get(), globalList.get(), allLocalList.get(), allGlobalList.get(), searchList.get()})
        list->selectedIndex = -1;
    categoryList.selectedGroup = titleList.selectedGroup = typeList.selectedGroup = -1;
    for (auto* lists : {&categoryList.lists, &titleList.lists, &typeList.lists})
        for (const osg::ref_ptr<EResourcesList>& list : *lists) list->selectedIndex = -1;
    activationPass();
    buildViewStrip();
    EResourcesInfoCard::instance()->close();
}

// Runs on every pointer move over the bar. The hover of the flat lists is reset first, so moving
// off an item clears it on the next redraw; the group lists keep theirs until the leave step
// below.
void EResourcesListEditor::showTooltip(Widget* widget)
{
    for (EResourcesList* list :
         {localList.get(), globalList.get(), allGlobalList.get(), allLocalList.get(), searchList.get()})
        list->hoverIndex = -1;
    if (!widget) return;
    // Only some buttons' texts depend on the view: in the title and type views the page-two edit
    // and remove buttons show "No action", and in the category view they speak of categories.
    const bool view4 = viewKind == BY_CATEGORY;
    const bool view35 = viewKind == BY_TITLE || viewKind == BY_TYPE;
    const struct
    {
        Widget* widget;
        const char* text;
    } texts[] = {
        {toggleLeft.get(), "Left-Click to Hide/Reveal the Embeded Resource Bar"},
        {toggleRight.get(), "Left-Click to Hide/Reveal the Embedded Resource Bar"},
        {localTitle.get(), "This bar shows all the surrounding local embedded resources"},
        {globalTitle.get(), "This bar shows all the global embedded resources"},
        {searchButton.get(), "This bar shows all the search result"},
        {searchField.get(), "Left-Click to enter texts, search for specific embedded resources"},
        {searchCancel.get(), "Cancel current search"},
        {filterOffButton.get(), "Turn off all filter option"},
        {addButton.get(), "Left-Click to add a new embedded resource"},
        {addButton2.get(),
         view4 ? "Left-Click to add a new embedded resource" : "Left_Click to add a new embedded resource"},
        {removeButton2.get(), view35  ? "No action"
                              : view4 ? "Left-Click to remove a selected cateogry"
                                      : "Left-Click to remove a selected embedded resource"},
        {removeButton.get(), "Left-Click to remove the selected embedded resource"},
        {editButton.get(), "Left-Click to edit the selected embedded resource"},
        {editButton2.get(), view35  ? "No action"
                            : view4 ? "Left-Click to edit a selected cateogry's color and name"
                                    : "Left-Click to edit the selected embedded resource"},
        {backButton.get(), "Left-Click to return to show embedded resources in current view"},
        {showAllButton.get(), "Left-Click to manage all the embedded resources"},
        {filterButton.get(),
         filter.isOn() ? "Filter On, Click to change filters" : "Filter Off, Click to select filters"},
        {titleViewButton.get(), "Sorted by title"},
        {categoryViewButton.get(), "Sorted by different categories"},
        {typeViewButton.get(), "Sorted by diffrent file types"},
        {globalViewButton.get(), "All global embedded resources"},
        {localViewButton.get(), "All local embedded resources"},
        {ratioHandle.get(), "Press to change the relative ratio of left and right bar size"},
    };
    for (const auto& entry : texts)
    {
        if (entry.widget != widget) continue;
        showMessage(entry.text);
        return;
    }
    // A strip between its items: its inner strip covers all the room between the arrows.
    const auto isStrip = [widget](PRMulti* strip) { return widget == strip || widget == strip->getStrip(); };
    if (isStrip(localStrip.get()) || isStrip(globalStrip.get()) || isStrip(viewStrip.get()))
    {
        showMessage("To edit/remove an embedded resource, left click on it");
        // The pointer left the items: the one it was over is drawn at its plain size again.
        if (isStrip(viewStrip.get()))
        {
            const auto leave = [](auto& view) {
                if (!view.expanded)
                    view.hoveredGroup = -1;
                else if (view.isGroup(view.hoveredGroup))
                    view.lists[view.hoveredGroup]->hoverIndex = -1;
            };
            if (viewKind == BY_TITLE) leave(titleList);
            if (viewKind == BY_CATEGORY) leave(categoryList);
            if (viewKind == BY_TYPE) leave(typeList);
            buildViewStrip();
        }
        else
            activationPass();
        return;
    }

    // On page one the hovered item's strip becomes hoverSource, the list a double click opens
    // from. The pass runs even when no item was hit, so a hover just reset is drawn away.
    if (barState == OPEN_PAGE1 || barState == RAISED)
    {
        int index = localList->indexOfLabel(widget);
        if (index >= 0)
        {
            hoverSource = LOCAL_STRIP;
            localList->hoverIndex = index;
        }
        else if ((index = globalList->indexOfLabel(widget)) >= 0)
        {
            hoverSource = GLOBAL_STRIP;
            globalList->hoverIndex = index;
        }
        activationPass();
        return;
    }
    if (barState != OPEN_PAGE2) return;
    // The whole-zone and search views are flat lists; the grouped views are handled below.
    EResourcesList* flat = viewKind == ALL_GLOBAL  ? allGlobalList.get()
                           : viewKind == ALL_LOCAL ? allLocalList.get()
                           : viewKind == SEARCH    ? searchList.get()
                                                   : nullptr;
    if (flat)
    {
        const int index = flat->indexOfLabel(widget);
        if (index < 0) return;
        hoverSource = viewKind;
        flat->hoverIndex = index;
        buildViewStrip();
        return;
    }
    // In an expanded view the hover moves between the items of the open group. In a collapsed
    // view, hovering a button makes its group the hoveredGroup, which double-click expands and
    // listOfSource uses, and shows that group's message.
    const auto hoverView = [&](auto& view, const auto& describe) {
        if (view.expanded)
        {
            if (!view.isGroup(view.hoveredGroup)) return;
            EResourcesList* list = view.lists[view.hoveredGroup].get();
            list->hoverIndex = -1;
            const int index = list->indexOfLabel(widget);
            if (index < 0) return;
            list->hoverIndex = index;
            hoverSource = viewKind;
            buildViewStrip();
            return;
        }
        for (std::size_t g = 0; g < view.buttons.size(); ++g)
        {
            if (view.buttons[g].get() != widget) continue;
            hoverSource = viewKind;
            view.hoveredGroup = static_cast<int>(g);
            showMessage(describe(g));
            buildViewStrip();
            return;
        }
    };
    // For example, a category named "Maps" gives "Category <Maps>, <Click To Select>, <Double
    // Click To Expand>".
    const std::string tail = ">, <Click To Select>, <Double Click To Expand>";
    if (viewKind == BY_TITLE)
        hoverView(titleList, [&](std::size_t g) { return "Title <" + titleList.letters[g] + tail; });
    else if (viewKind == BY_CATEGORY)
        hoverView(categoryList, [&](std::size_t g) { return "Category <" + categoryList.categories[g].name + tail; });
    else if (viewKind == BY_TYPE)
        hoverView(typeList, [&](std::size_t g) { return "File of type <" + typeList.types[g] + tail; });
}

// Resets all five view buttons and the search button to the plain colour; the caller then
// highlights the one chosen.
void EResourcesListEditor::resetViewButtons()
{
    if (!localViewButton.valid()) return;
    const osg::Vec4f& plain = GlobalSettings::instance->backgroundColor;
    for (PRLabel* button : {localViewButton.get(), titleViewButton.get(), globalViewButton.get(),
                            categoryViewButton.get(), typeViewButton.get(), searchButton.get()})
        button->setBgColor(plain);
}

// The dialog works in tenths, so ratio 0.6 is shown as 6. An answer of 12 is clamped to 10, which
// gives ratio 1.0 and a global strip of width 0. _askRatio, when set, takes the place of the
// dialog.
void EResourcesListEditor::adjustRatio()
{
    int value = static_cast<int>(std::lround(stripRatio * 10.0f));
    const bool accepted = _askRatio ? _askRatio(value) : AdjustRatioDialog::ask(value);
    if (!accepted) return;
    value = std::max(0, std::min(10, value));
    stripRatio = value * 0.1f;
    layoutBar();
}

// ---------------------------------------------------------------------------------------------
// Lists and views

void EResourcesListEditor::setMasterList(EResourcesList* list, bool locked)
{
    // A null list becomes an empty one, so masterList is never null. A locked list hides the six
    // editing buttons and shows the Locked labels instead.
    masterList = list ? list : new EResourcesList;
    _editingLocked = locked;
    setEditingShown(!locked);
    refreshLists();
}

void EResourcesListEditor::setEditingShown(bool shown)
{
    if (!addButton.valid()) return;
    for (PRLabel* button : {addButton.get(), removeButton.get(), editButton.get(), addButton2.get(),
                            removeButton2.get(), editButton2.get()})
        shown ? button->show() : button->hide();
    shown ? lockedLabel->hide() : lockedLabel->show();
    shown ? lockedLabel2->hide() : lockedLabel2->show();
}

// Rebuilds target with the resources whose getGlobal() equals zone. Each one takes back the label
// target held for it before, through the stock, and only the others get new labels carrying the
// source label's text. The target never shares the source's labels.
void EResourcesListEditor::splitByZone(EResourcesList* target, const EResourcesList* source, int zone)
{
    EResourcesLabelStock stock;
    stock.keep(target);
    target->resources.clear();
    target->labels.clear();
    target->selectedIndex = -1;
    target->hoverIndex = -1;
    if (!source) return;
    for (std::size_t i = 0; i < source->resources.size(); ++i)
    {
        EResourcesNode* resource = source->resources[i].get();
        if (resource->getGlobal() != zone) continue;
        // A source with fewer labels than resources gives the new label an empty text.
        const std::string text = i < source->labels.size() ? source->labels[i]->getText() : std::string();
        target->push(resource, stock.take(resource, text).get());
    }
}

// Unlike splitByZone, the target shares the source's label objects. Pairs stop at the shorter of
// the two vectors.
void EResourcesListEditor::shareByZone(EResourcesList* target, const EResourcesList* source, int zone)
{
    target->clear();
    if (!source) return;
    for (std::size_t i = 0; i < source->resources.size() && i < source->labels.size(); ++i)
        if (source->resources[i]->getGlobal() == zone)
            target->push(source->resources[i].get(), source->labels[i].get());
}

// The order matters. The grouped views must exist before the filter options, which are built from
// their keys, and the zone lists must be rebuilt before the search, which borrows their labels.
// placeBar then redraws everything.
void EResourcesListEditor::refreshLists()
{
    // The list named local keeps resources whose getGlobal() is 1, and the global one keeps those
    // where it is 0.
    splitByZone(allLocalList.get(), masterList.get(), 1);
    splitByZone(allGlobalList.get(), masterList.get(), 0);
    categoryList.build(masterList.get());
    titleList.build(masterList.get());
    typeList.build(masterList.get());
    // New groups make new options; a new row of them makes the panel, and so the bar, taller.
    rebuildFilterOptions();
    filterLists();
    runSearch();
    // Badges are kept per label. After a rebuild they are made afresh as items are drawn again.
    _badges.clear();
    placeBar();
}

void EResourcesListEditor::filterLists()
{
    // The filter's result is drawn nowhere: its fresh labels go on to the two strips, which would
    // otherwise copy every one of them again on each option press.
    filter.apply(*masterList, *filteredList);
    // The local and global strips share the filtered list's labels, split by the same zone values
    // as above.
    shareByZone(localList.get(), filteredList.get(), 1);
    shareByZone(globalList.get(), filteredList.get(), 0);
    _localDrawn.clear();
    _globalDrawn.clear();
    // A label made now may stand where a dropped one stood: no look drawn before is kept.
    _looks.clear();
}

// Refilters without measuring, so resources keep the range flags of the last frame and none opens
// because of a filter change.
void EResourcesListEditor::applyFilter()
{
    filterLists();
    activationPass(false);
}

// Rebuilds the search results from the field's text. While the field shows the prompt the results
// stay empty; otherwise rank gives indices into masterList in result order.
void EResourcesListEditor::runSearch()
{
    searchList->clear();
    const std::string text = searchField.valid() ? searchField->getText() : std::string();
    if (text == kSearchPrompt) return;
    const std::vector<std::size_t> order = eresourcessearch::rank(*masterList, text);
    if (order.empty()) return;
    // The results are drawn in the view strip only, as the two whole-zone views are, and never
    // beside them: they take those views' labels. A search so neither lays out a label nor drops
    // one, and a drop is dear: every label's text leaves the font's one shared state set, whose
    // parents are searched one by one.
    std::unordered_map<const EResourcesNode*, PRLabel*> zoneLabels;
    zoneLabels.reserve(allLocalList->size() + allGlobalList->size());
    for (const EResourcesList* zone : {allLocalList.get(), allGlobalList.get()})
        for (std::size_t i = 0; i < zone->resources.size(); ++i)
            zoneLabels.emplace(zone->resources[i].get(), zone->labels[i].get());
    for (std::size_t index : order)
    {
        EResourcesNode* resource = masterList->resources[index].get();
        const auto found = zoneLabels.find(resource);
        if (found != zoneLabels.end())
        {
            // Uses the label the whole-zone view holds for this resource, so the search view lays
            // out nothing new.
            searchList->push(resource, found->second);
            // A resource that the master list holds twice gets a second label, as in its zone view.
            zoneLabels.erase(found);
        }
        else
            searchList->push(resource, new PRLabel(masterList->labels[index]->getText(), kLabelFlags));
    }
}

// The search button is highlighted and the search runs only when the dialog is accepted;
// _askSearch, when set, takes the dialog's place.
void EResourcesListEditor::runSearchDialog()
{
    std::string text;
    const bool accepted = _askSearch ? _askSearch(text) : SearchDialog::ask(text);
    if (!accepted) return;
    searchField->setText(text);
    resetViewButtons();
    searchButton->setBgColor(GlobalSettings::instance->highlightColor);
    runSearch();
}

// Shows the results already there without searching again.
void EResourcesListEditor::pressSearchButton()
{
    categoryList.expanded = titleList.expanded = typeList.expanded = false;
    viewKind = SEARCH;
    resetViewButtons();
    searchButton->setBgColor(GlobalSettings::instance->highlightColor);
    buildViewStrip();
}

// The field stays highlighted while its dialog is open and goes back to plain afterwards.
void EResourcesListEditor::pressSearchField()
{
    searchField->setBgColor(GlobalSettings::instance->highlightColor);
    runSearchDialog();
    // The dialog may have run frames: the bar is still there (it is held by the view), so the
    // search view is shown whatever the answer was.
    categoryList.expanded = titleList.expanded = typeList.expanded = false;
    viewKind = SEARCH;
    resetViewButtons();
    searchButton->setBgColor(GlobalSettings::instance->highlightColor);
    searchField->setBgColor(GlobalSettings::instance->backgroundColor);
    buildViewStrip();
}

// Puts the prompt back, which empties the results; the view kind is not changed and the view strip
// is not rebuilt here.
void EResourcesListEditor::pressSearchCancel()
{
    searchCancel->setBgColor(GlobalSettings::instance->highlightColor);
    searchField->setText(kSearchPrompt);
    runSearch();
    searchCancel->setBgColor(GlobalSettings::instance->backgroundColor);
    searchButton->setBgColor(GlobalSettings::instance->backgroundColor);
}

// _looks remembers, per label, what was last applied, and only what changed is set again. For
// example, a hover changes just the size (80 to 95) and the font (12 to 14). The background always
// carries alpha 0.3, 0.5 or 1, so a look once stored never matches the empty default that marks a
// fresh one.
void EResourcesListEditor::setUpItem(PRLabel* label, const EResourcesNode& resource, bool hovered, bool selected,
                                     float plainAlpha, const erCategory& colour)
{
    // Selected items are opaque; otherwise the alpha is plainAlpha, which is 0.3 in the local
    // strip and 0.5 elsewhere.
    const osg::Vec4f background = colourOf(colour, selected ? 1.0f : plainAlpha);
    ItemLook& look = _looks[label];
    const bool fresh = look.text.empty() && look.background == osg::Vec4f();
    // Every hover redraws the whole strip: a name is wrapped again only when it changed.
    if (fresh || look.name != resource.getResourceName())
    {
        std::string text = wrappedName(resource.getResourceName());
        if (label->getText() != text) label->setText(text);
        look.name = resource.getResourceName();
        look.text = std::move(text);
    }
    label->setEventHandler(this);
    if (fresh || look.hovered != hovered)
    {
        label->setSize(hovered ? osg::Vec2f(95, 95) : osg::Vec2f(80, 80));
        label->setFontSize(hovered ? 14 : 12);
    }
    if (fresh || look.selected != selected || look.background != background)
    {
        label->setBgColor(background);
        label->setTextColor(selected ? osg::Vec4f(0, 0, 0, 1) : osg::Vec4f(1, 1, 1, 1));
        label->setBorderColor(selected ? osg::Vec4f(1, 1, 1, 1) : osg::Vec4f(0, 0, 0, 0));
    }
    look.hovered = hovered;
    look.selected = selected;
    look.background = background;
    // The position is reset before the item is added to a strip.
    label->setPosition(osg::Vec2f(0, 0));
}

// Adds the item and, when its reposition value is 0, its badge. openResource starts the
// transitioner for exactly those resources.
void EResourcesListEditor::addItem(PRMulti* strip, PRLabel* label, const EResourcesNode& resource, bool hovered)
{
    strip->addWidget(label);
    if (resource.getReposition() != 0) return;
    // On the item's top-left corner. The strip puts a spacer of the item's size after the badge, so
    // that the next item, and the ">" arrow's end, follow the item and not its badge. The same
    // badge serves every redraw.
    osg::ref_ptr<PRLabel>& badge = _badges[label];
    if (!badge.valid()) badge = makeBadge();
    // Near the top of the item: y 68 on an 80-high item and 82 on a 95-high hovered one.
    badge->setPosition(hovered ? osg::Vec2f(-3, 82) : osg::Vec2f(-3, 68));
    strip->addToLastItem(badge.get());
}

// Redraws one page-one strip only when what it would show has changed; `visible` has one flag per
// resource in the list.
void EResourcesListEditor::drawStrip(PRMulti* strip, EResourcesList* list, bool local, std::vector<const void*>& drawn,
                                     const std::vector<char>& visible)
{
    // What this pass draws: each visible label with its look; when it is what the last pass drew,
    // the strip stands as it is.
    std::vector<const void*> now;
    now.reserve(visible.size() * 2);
    for (std::size_t i = 0; i < list->resources.size(); ++i)
    {
        if (!visible[i]) continue;
        const int index = static_cast<int>(i);
        const EResourcesNode& resource = *list->resources[i];
        // The colour too: a category's colour changes under the items when it is edited.
        const erCategory& colour = resource.getCategory();
        // Packs the look into one word: bit 0 hover, bit 1 selected, bit 2 badge, and red, green
        // and blue in bits 8, 16 and 24. For example, a hovered item with a badge and colour (255,
        // 0, 128) gives 0x8000FF05.
        const std::uintptr_t look =
            (list->hoverIndex == index ? 1u : 0u) | (list->selectedIndex == index ? 2u : 0u) |
            (resource.getReposition() == 0 ? 4u : 0u) | (static_cast<std::uintptr_t>(colour.red) << 8) |
            (static_cast<std::uintptr_t>(colour.green) << 16) | (static_cast<std::uintptr_t>(colour.blue) << 24);
        now.push_back(list->labels[i].get());
        now.push_back(reinterpret_cast<const void*>(look));
    }
    // When nothing is visible the strip is cleared on every pass.
    if (now == drawn && !now.empty()) return;
    // The scroll read from the strip before this redraw (or zeroed by activationPass) is put back
    // after refilling, because clear and add would otherwise lose it.
    osg::Vec2f& scroll = local ? localScroll : globalScroll;
    strip->clear();
    for (std::size_t i = 0; i < list->resources.size(); ++i)
    {
        if (!visible[i]) continue;
        const int index = static_cast<int>(i);
        const EResourcesNode& resource = *list->resources[i];
        const bool hovered = list->hoverIndex == index;
        setUpItem(list->labels[i].get(), resource, hovered, list->selectedIndex == index, local ? 0.3f : 0.5f,
                  resource.getCategory());
        addItem(strip, list->labels[i].get(), resource, hovered);
    }
    strip->getStrip()->setScrollOffset(scroll);
    // Stores this pass's signature for comparison with the next one.
    drawn.swap(now);
}

// The optional callback comes first. Otherwise this is the camera manipulator's translation, or
// the origin when there is no view or manipulator.
osg::Vec3f EResourcesListEditor::viewerPosition() const
{
    if (_viewerPosition) return _viewerPosition();
    osgViewer::View* view = WidgetManager::instance()->getView();
    osgGA::CameraManipulator* manipulator = view ? view->getCameraManipulator() : nullptr;
    if (!manipulator) return osg::Vec3f();
    const osg::Vec3d t = manipulator->getMatrix().getTrans();
    return osg::Vec3f(static_cast<float>(t.x()), static_cast<float>(t.y()), static_cast<float>(t.z()));
}

// With measure false, each local resource keeps its stored inside-range flag, and nothing opens or
// closes. With measure true, entering range sets the flag and may open the resource, and leaving
// clears it and closes the card if the card shows that resource. Global resources are always all
// shown.
void EResourcesListEditor::activationPass(bool measure)
{
    if (!localStrip.valid()) return;
    filterButton->setBgColor(filter.isOn() ? kFilterOnColour : kFilterOffColour);
    const osg::Vec3f viewer = viewerPosition();

    // Held for the pass: opening may show a modal message, and the list must outlive it.
    osg::ref_ptr<EResourcesList> local = localList;
    // The user's scroll is read back on each pass so that redraws keep it.
    localScroll = localStrip->getStrip()->getScrollOffset();
    std::vector<char> inside(local->resources.size(), 0);
    bool moved = false;
    for (std::size_t i = 0; i < local->resources.size(); ++i)
    {
        osg::ref_ptr<EResourcesNode> resource = local->resources[i];
        if (!measure)
        {
            inside[i] = resource->getInsideRange() ? 1 : 0;
            continue;
        }
        const float d = (resource->getPosition() - viewer).length();
        // A NaN distance or range is never inside; neither is a negative range.
        const bool isInside = d < resource->getLocalRange();
        if (!isInside)
        {
            if (resource->getInsideRange())
            {
                resource->setInsideRange(false);
                moved = true;
                EResourcesInfoCard* card = EResourcesInfoCard::instance();
                if (card->getResource() == resource.get() && !card->isClosed()) card->close();
            }
            continue;
        }
        if (!resource->getInsideRange())
        {
            // Inside before opening: opening may show a modal message, during which frames go on;
            // the resource must not enter again.
            resource->setInsideRange(true);
            moved = true;
            // A resource whose auto-launch value is 0 is selected in the local strip and opened;
            // openResource reads it through hoverSource, which is why both sources are set first.
            if (resource->getAutoLaunch() == 0)
            {
                hoverSource = LOCAL_STRIP;
                selectionSource = LOCAL_STRIP;
                local->selectedIndex = static_cast<int>(i);
                openResource();
            }
        }
        inside[i] = 1;
    }
    // The strip keeps its scroll from frame to frame and starts again when a resource comes or goes.
    if (moved) localScroll = osg::Vec2f();
    drawStrip(localStrip.get(), local.get(), true, _localDrawn, inside);

    globalScroll = globalStrip->getStrip()->getScrollOffset();
    drawStrip(globalStrip.get(), globalList.get(), false, _globalDrawn,
              std::vector<char>(globalList->resources.size(), 1));
}

// Draws a whole list into the view strip at alpha 0.5. groupColour, when given, replaces each
// resource's own category colour.
void EResourcesListEditor::drawResourceItems(EResourcesList* list, const erCategory* groupColour)
{
    for (std::size_t k = 0; k < list->resources.size(); ++k)
    {
        const int index = static_cast<int>(k);
        const EResourcesNode& resource = *list->resources[k];
        const bool hovered = list->hoverIndex == index;
        setUpItem(list->labels[k].get(), resource, hovered, list->selectedIndex == index, 0.5f,
                  groupColour ? *groupColour : resource.getCategory());
        addItem(viewStrip.get(), list->labels[k].get(), resource, hovered);
    }
}

// Unlike drawStrip, the view strip is cleared and refilled on every call, whether or not anything
// changed.
void EResourcesListEditor::buildViewStrip()
{
    if (!viewStrip.valid()) return;
    viewStrip->clear();
    PRCanvas* strip = viewStrip->getStrip();
    // Every item is placed with the strip's scroll as it is added: the scroll is only remembered.
    const auto keepScroll = [&](osg::Vec2f* remembered) {
        if (remembered) *remembered = strip->getScrollOffset();
    };
    switch (viewKind)
    {
    case ALL_GLOBAL:
        drawResourceItems(allGlobalList.get(), nullptr);
        keepScroll(&allGlobalScroll);
        return;
    case ALL_LOCAL:
        drawResourceItems(allLocalList.get(), nullptr);
        keepScroll(&allLocalScroll);
        return;
    case SEARCH:
        // "No Match!" appears only after a real query found nothing; with the prompt in the field
        // the view is simply empty.
        if (searchList->empty() && searchField->getText() != kSearchPrompt)
        {
            osg::ref_ptr<PRLabel> none = new PRLabel("No Match!", kLabelFlags);
            none->setEventHandler(this);
            none->setSize(osg::Vec2f(viewStrip->getSize().x() - 100, 90));
            none->setFontSize(36);
            viewStrip->addWidget(none.get());
        }
        drawResourceItems(searchList.get(), nullptr);
        keepScroll(&searchScroll);
        return;
    default: break;
    }
    // An expanded view draws the items of its hoveredGroup, or nothing when that is -1. A group
    // index that no longer exists collapses the view. A collapsed view draws one button per group
    // and remembers the scroll after each is added.
    const auto drawView = [&](auto& view, osg::Vec2f& remembered, auto&& lookOf) {
        if (view.expanded)
        {
            if (view.hoveredGroup < 0) return;
            if (!view.isGroup(view.hoveredGroup))
            {
                view.hoveredGroup = -1;
                view.expanded = false;
                return;
            }
            lookOf(static_cast<std::size_t>(view.hoveredGroup), nullptr);
            return;
        }
        for (std::size_t g = 0; g < view.buttons.size(); ++g)
        {
            PRLabel* button = view.buttons[g].get();
            lookOf(g, button);
            button->setEventHandler(this);
            button->setPosition(osg::Vec2f(0, 0));
            viewStrip->addWidget(button);
            keepScroll(&remembered);
        }
    };
    // Group buttons grow from 120x90 to 136x102 when hovered, and turn white with black text when
    // selected.
    const auto plainButton = [&](PRLabel* button, bool hovered, bool selected, int fontSize, const std::string& text) {
        button->setText(text);
        button->setFontSize(fontSize);
        button->setSize(hovered ? osg::Vec2f(136, 102) : osg::Vec2f(120, 90));
        button->setBgColor(selected ? osg::Vec4f(1, 1, 1, 1) : osg::Vec4f(0, 0, 0, 0.3f));
        button->setTextColor(selected ? osg::Vec4f(0, 0, 0, 1) : osg::Vec4f(1, 1, 1, 1));
        button->setBorderColor(selected ? osg::Vec4f(1, 1, 1, 1) : osg::Vec4f(0, 0, 0, 0));
    };
    // For example, a group of three resources shows "(3)", so a title button for letter "A" reads
    // "A(3)".
    const auto count = [](const EResourcesList& list) { return "(" + std::to_string(list.size()) + ")"; };
    if (viewKind == BY_TITLE)
        drawView(titleList, titleScroll, [&](std::size_t g, PRLabel* button) {
            if (!button) return drawResourceItems(titleList.lists[g].get(), nullptr);
            const int group = static_cast<int>(g);
            plainButton(button, group == titleList.hoveredGroup, group == titleList.selectedGroup, 36,
                        titleList.letters[g] + count(*titleList.lists[g]));
        });
    else if (viewKind == BY_TYPE)
        drawView(typeList, typeScroll, [&](std::size_t g, PRLabel* button) {
            if (!button) return drawResourceItems(typeList.lists[g].get(), nullptr);
            const int group = static_cast<int>(g);
            plainButton(button, group == typeList.hoveredGroup, group == typeList.selectedGroup, 24,
                        typeList.types[g] + count(*typeList.lists[g]));
        });
    else if (viewKind == BY_CATEGORY)
        drawView(categoryList, categoryScroll, [&](std::size_t g, PRLabel* button) {
            const erCategory& category = categoryList.categories[g];
            if (!button) return drawResourceItems(categoryList.lists[g].get(), &category);
            const int group = static_cast<int>(g);
            const bool hovered = group == categoryList.hoveredGroup;
            const bool selected = group == categoryList.selectedGroup;
            // The count goes on a line of its own below the category name, after a blank line.
            button->setText(category.name + "\n\n       " + count(*categoryList.lists[g]));
            button->setFontSize(hovered ? 16 : 14);
            button->setSize(hovered ? osg::Vec2f(136, 102) : osg::Vec2f(120, 90));
            button->setBgColor(colourOf(category, selected ? 1.0f : 0.5f));
            button->setTextColor(selected ? osg::Vec4f(0, 0, 0, 1) : osg::Vec4f(1, 1, 1, 1));
            button->setBorderColor(selected ? osg::Vec4f(1, 1, 1, 1) : osg::Vec4f(0, 0, 0, 0));
        });
}

// ---------------------------------------------------------------------------------------------
// Opening

void EResourcesListEditor::openResource()
{
    // Ground following is suspended whenever the manipulator is of that kind, before it is known
    // whether any resource is found.
    osgViewer::View* view = WidgetManager::instance()->getView();
    osgGA::CameraManipulator* manipulator = view ? view->getCameraManipulator() : nullptr;
    if (BexaKeySwitchMatrixManipulator* keySwitch = dynamic_cast<BexaKeySwitchMatrixManipulator*>(manipulator))
        keySwitch->setGroundFollowSuspended(true);

    // Opens the resource selected in the list the pointer was last over (hoverSource), not
    // necessarily selectionSource. The ref_ptr keeps it alive while the opener may show a modal
    // message.
    EResourcesList* list = listOfSource(hoverSource);
    osg::ref_ptr<EResourcesNode> resource = list ? list->selectedResource() : nullptr;
    if (!resource.valid()) return;
    // Only a resource with reposition value 0 starts the transitioner, which handle advances on
    // each FRAME.
    if (resource->getReposition() == 0) transitioner->start(resource.get(), manipulator);
    switch (resource->getErType())
    {
    case EResourcesNode::KIND_NOTE: EResourcesInfoCard::instance()->showExpanded(resource.get()); break;
    case EResourcesNode::KIND_LINK: ResourceOpener::instance()->openLink(resource->getResourcePath()); break;
    case EResourcesNode::KIND_FILE:
        ResourceOpener::instance()->openFile(resource->getResourcePath(), resource->getResourceType());
        break;
    default: break;
    }
}

void EResourcesListEditor::onDoubleClick(Widget* widget)
{
    // A double click acts only after some hover has recorded a source.
    if (hoverSource == -1 || !widget) return;
    // Only a double click on what the recorded state is about acts: an item of the list the
    // pointer was last over, or a group button of that view. Anywhere else on the bar it would
    // open whatever was selected last.
    const bool grouped = hoverSource == BY_TITLE || hoverSource == BY_CATEGORY || hoverSource == BY_TYPE;
    bool* expanded = hoverSource == BY_TITLE      ? &titleList.expanded
                     : hoverSource == BY_CATEGORY ? &categoryList.expanded
                     : hoverSource == BY_TYPE     ? &typeList.expanded
                                                  : nullptr;
    // In a collapsed grouped view, a double click on one of its buttons expands the group it
    // hovers, and the strip scrolls back to its start.
    if (grouped && !*expanded)
    {
        if (!isViewGroupButton(widget, hoverSource)) return;
        *expanded = true;
        viewStrip->getStrip()->setScrollOffset(osg::Vec2f());
        buildViewStrip();
        return;
    }
    EResourcesList* list = listOfSource(hoverSource);
    if (!list || list->indexOfLabel(widget) < 0) return;
    openResource();
}

// ---------------------------------------------------------------------------------------------
// Adding, editing and deleting

void EResourcesListEditor::pressEditing(PRLabel* button, void (EResourcesListEditor::*operation)())
{
    // Held: the operation shows modal dialogs, under which frames run.
    osg::ref_ptr<EResourcesListEditor> keep = this;
    osg::ref_ptr<PRLabel> pressed = button;
    pressed->setBgColor(GlobalSettings::instance->highlightColor);
    (this->*operation)();
    pressed->setBgColor(GlobalSettings::instance->backgroundColor);
}

osg::Matrixd EResourcesListEditor::currentViewMatrix() const
{
    // A set _viewMatrixSource takes precedence over the manipulator; without a view or manipulator
    // the result is an identity matrix.
    if (_viewMatrixSource) return _viewMatrixSource();
    // The view's manipulator is the narrative camera while a narrative plays.
    osgViewer::View* view = WidgetManager::instance()->getView();
    osgGA::CameraManipulator* manipulator = view ? view->getCameraManipulator() : nullptr;
    return manipulator ? manipulator->getMatrix() : osg::Matrixd();
}

// fill asks the form to start from `values`: editing passes true with the resource's current
// fields, and adding passes false.
bool EResourcesListEditor::askResourceForm(const std::string& title, bool fill, EResourceFormValues& values)
{
    // The form works on its own copy of the categories: "Add New" never lengthens the view's list.
    const std::vector<erCategory> offered = categoryList.categories;
    if (_resourceForm) return _resourceForm(title, offered, fill, values);
    return NewEResourceDialog::ask(title, offered, fill, values);
}

// In a collapsed category view, a selected group button selects that category. A collapsed title
// or type view selects nothing. Otherwise the selection is the selected resource of the source
// list, provided masterList still holds that very object.
EResourcesListEditor::Selection EResourcesListEditor::currentSelection()
{
    Selection selection;
    switch (selectionSource)
    {
    case BY_TITLE:
        if (!titleList.expanded) return selection;
        break;
    case BY_TYPE:
        if (!typeList.expanded) return selection;
        break;
    case BY_CATEGORY:
        if (!categoryList.expanded)
        {
            // A group index kept from before the list changed may name no category any more.
            selection.category = categoryList.isGroup(categoryList.selectedGroup);
            return selection;
        }
        break;
    default: break;
    }
    EResourcesList* list = listOfSource(selectionSource);
    EResourcesNode* resource = list ? list->selectedResource() : nullptr;
    // Every list shares the master list's objects; one that is not there (any more) is no selection.
    if (resource && masterList->indexOfResource(resource) >= 0) selection.resource = resource;
    return selection;
}

// The new resource goes to the end of masterList with the current camera as its desired view, and
// the card shows it before the lists are rebuilt.
void EResourcesListEditor::addNewResource()
{
    EResourceFormValues values;
    if (!askResourceForm("Add a New Resource", false, values)) return;
    // Held: the list is kept alive while the resource is added.
    osg::ref_ptr<EResourcesList> master = masterList;
    osg::ref_ptr<EResourcesNode> added = master->addResource(values, currentViewMatrix());
    EResourcesInfoCard::instance()->showCollapsed(added.get());
    refreshLists();
}

// A selected category is edited in place through _categoryForm or the dialog. A selected resource
// is edited through a form filled with its current fields, and nothing changes if that form is
// cancelled.
void EResourcesListEditor::editSelected()
{
    const Selection selection = currentSelection();
    if (selection.category)
    {
        categoryList.editCurrentCategory([this](erCategory& category) {
            return _categoryForm ? _categoryForm(category) : NewCategoryDialog::askEdit(category);
        });
        return;
    }
    if (!selection.resource.valid()) return;
    EResourcesNode& resource = *selection.resource;
    EResourceFormValues values;
    values.name = resource.getResourceName();
    values.path = resource.getResourcePath();
    values.description = resource.getResourceDiscription();
    values.author = resource.getAuthor();
    values.copyRight = resource.getCopyRight();
    values.category = resource.getCategory();
    values.global = resource.getGlobal();
    values.localRange = resource.getLocalRange();
    values.reposition = resource.getReposition();
    values.autoLaunch = resource.getAutoLaunch();
    values.erType = resource.getErType();
    if (!askResourceForm("Edit the Resource", true, values)) return;

    // By identity: a resource equal to another one but for its author or view is still itself.
    osg::ref_ptr<EResourcesList> master = masterList;
    const int index = master->indexOfResource(&resource);
    if (index < 0) return;
    // editResource works on selectedIndex, so the master selection is pointed at the resource
    // first; the master label's text also becomes the new type string.
    master->selectedIndex = index;
    master->editResource(values);
    // The desired view changes only on Yes; otherwise the view stored when the resource was added
    // stays.
    if (MessageDialog().show("Reset the Desired View for the Resource?", MESSAGE_YES_NO))
        resource.setViewMatrix(currentViewMatrix());
    EResourcesInfoCard::instance()->showCollapsed(&resource);
    refreshLists();
}

// Deletes the selected category with all its resources, or the selected resource, after a Yes.
// With no selection, or on No, nothing changes and the lists are not rebuilt.
void EResourcesListEditor::removeSelected()
{
    const Selection selection = currentSelection();
    osg::ref_ptr<EResourcesList> master = masterList;
    if (selection.category)
    {
        const erCategory category = categoryList.currentCategory();
        if (!MessageDialog().show("Delete the Whole Category?", MESSAGE_YES_NO)) return;
        // Name and colour: a resource of that name in another colour stays.
        for (std::size_t i = master->size(); i-- > 0;)
            if (master->resources[i]->getCategory() == category) master->erase(i);
    }
    else if (selection.resource.valid())
    {
        if (!MessageDialog().show("Delete the Resource?", MESSAGE_YES_NO)) return;
        const int index = master->indexOfResource(selection.resource.get());
        if (index < 0) return;
        master->erase(static_cast<std::size_t>(index));
    }
    else
        return;
    refreshLists();
}

// ---------------------------------------------------------------------------------------------
// Resource files

namespace
{
// The filter offers .ere files first and all files second.
const char* const kResourceWildcard = "Embedded Resources files (*.ere)|*.ere|All files (*.*)|*.*";

void tell(const std::string& text) { MessageDialog().show(text, MESSAGE_OK); }

// Only an existing regular file counts; a directory or a failed stat gives false.
bool isExistingFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

// An empty list is refused before any dialog; the chosen name gets the .ere extension added
// through ensureExtension.
void EResourcesListEditor::exportResources()
{
    if (masterList->empty())
    {
        tell("Empty List, Aborting Save");
        return;
    }
    GenericFileDialog dialog;
    dialog.create(kResourceWildcard, FILE_DIALOG_SAVE);
    if (!dialog.show()) return;
    saveResourceFile(ensureExtension(dialog.path, "ere"));
}

bool EResourcesListEditor::importResources()
{
    GenericFileDialog dialog;
    dialog.create(kResourceWildcard, FILE_DIALOG_LOAD);
    if (!dialog.show()) return false;
    // The dialog returns existing files: the extension is added only to a name that names none, so
    // that the chosen file "resources" is the one read, not "resources.ere".
    const std::string path = isExistingFile(dialog.path) ? dialog.path : ensureExtension(dialog.path, "ere");
    return loadResourceFile(path);
}

// The list is written through AtomicFileWriter and counts as saved only if both the write and
// commit succeed. The lock question comes only for an unlocked list, and Yes locks the list in
// memory before it is written, so the saved file carries the lock.
bool EResourcesListEditor::saveResourceFile(const std::string& path)
{
    // Held: the question is modal and frames run under it.
    osg::ref_ptr<EResourcesList> list = masterList;
    AtomicFileWriter file(path);
    if (!file.create())
    {
        MessageDialog::showFailure("Error opening file " + path + " for write.", file.failureReason());
        return false;
    }
    if (!list->getLock() && ERExportOptionDialog::ask()) list->setLock(true);
    if (!writeNodeStream(*list, file.stream(), true) || !file.commit())
    {
        MessageDialog::showFailure("Error saving embedded resources: " + path, file.failureReason());
        return false;
    }
    return true;
}

// Only a file that reads fully and holds an EResourcesList replaces the current one. Anything else
// shows why and leaves masterList as it was.
bool EResourcesListEditor::loadResourceFile(const std::string& path)
{
    const ModelFileReader::Result result = ModelFileReader::readAsciiStreamFile(path);
    if (result.status == ModelFileReader::OPEN_FAILED)
    {
        tell("Error opening file " + path + " for read.");
        return false;
    }
    osg::ref_ptr<EResourcesList> list = dynamic_cast<EResourcesList*>(result.node.get());
    if (result.status != ModelFileReader::READ_OK || !list.valid())
    {
        std::string detail = result.detail;
        // Without a detail from the reader, the message tells a file that read but holds something
        // else from one that could not be read at all.
        if (detail.empty())
            detail = result.node.valid() ? "the file holds no embedded resources" : "the file could not be read";
        OSG_WARN << path << ": " << detail << std::endl;
        tell("Error loading embedded resources: " + path + "\n" + detail);
        return false;
    }
    // A loaded list starts with no selection or hover, whatever indices the file held.
    list->selectedIndex = -1;
    list->hoverIndex = -1;
    // Emptied in place: wherever the old list is still held, it no longer carries the resources.
    masterList->clear();
    // The lock stored in the file decides whether editing is shown.
    setMasterList(list.get(), list->getLock());
    return true;
}
