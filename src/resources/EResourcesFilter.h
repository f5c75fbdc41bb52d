#pragma once
#include "overlays/PRCanvas.h"
#include "overlays/PRLabel.h"
#include "resources/EResourcesList.h"
#include "resources/erCategory.h"
#include "widgets/IWidgetEventHandler.h"

#include <osg/ref_ptr>

#include <functional>
#include <string>
#include <vector>

/** The filter panel of the raised resource bar: rows of toggle options by category, file type and
    initial letter. Options of one row combine as a union, the rows as an intersection. */
class EResourcesFilter : public osgNewWidget::IWidgetEventHandler
{
public:
    struct FilterOption
    {
        osg::ref_ptr<PRLabel> label;
        bool on = false;
    };

    virtual ~EResourcesFilter() = default;

    /** Makes the three headers in the bar canvas; `changed` runs after every option press. */
    void init(PRCanvas* canvas, std::function<void()> changed);
    /** Makes every option anew from the views' groups, all off, then lays them out. */
    void rebuildOptions(const std::vector<std::string>& letters, const std::vector<erCategory>& categories,
                        const std::vector<std::string>& types);
    /** Places headers and options for a window `width` wide; the panel height follows the rows. */
    void layoutOptions(float width);
    /** Fills `result` with the entries of `source` that pass, ordered by option order first and
        source order second, each with a label copy of its own. */
    void apply(const EResourcesList& source, EResourcesList& result) const;
    bool isOn() const { return titleCount + typeCount + categoryCount != 0; }
    /** The panel's height below the visible bar: 130 while every row fits on one line. */
    float panelHeight() const { return _panelHeight; }

    void handleEvent(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event) override;
    /** Toggles the option that owns the widget; false when it is no option. */
    bool onPress(osgNewWidget::Widget* widget);
    void showHint(osgNewWidget::Widget* widget);

    osg::ref_ptr<PRLabel> titleHeader, categoryHeader, typeHeader;
    osg::ref_ptr<PRCanvas> canvas;
    int titleCount = 0;
    int typeCount = 0;
    int categoryCount = 0;
    std::vector<FilterOption> titleOptions, categoryOptions, typeOptions;

private:
    float _panelHeight = 130.0f;
    float _width = 1280.0f;
    std::function<void()> _changed;
};
