#include "overlays/OverlayItemEditing.h"

#include "overlays/PRLabel.h"
#include "settings/GlobalSettings.h"

#include "common/GenericFileDialog.h"
#include "common/MessageDialog.h"
#include "widgets/Label.h"

namespace
{
const char* const kImageWildcard = "All files (*.*)|*.*|JPG (*.jpg)|*.jpg|PNG (*.png)|*.png|GIF (*.gif)|*.gif";
}

bool isInResizeCorner(const osgNewWidget::Widget* widget, const osg::Vec2f& point)
{
    if (!widget) return false;
    const osg::Vec2f origin = widget->getParentOffset() + widget->getPosition();
    return point.x() >= origin.x() + widget->getSize().x() - 12.f && point.y() <= origin.y() + 12.f;
}

bool chooseImageFile(osgNewWidget::Widget* widget)
{
    if (!widget) return false;
    GenericFileDialog dialog;
    dialog.create(kImageWildcard, FILE_DIALOG_LOAD);
    if (!dialog.show()) return false;
    if (widget->setImageFile(dialog.path)) return true;
    MessageDialog().show("Error loading file " + dialog.path, MESSAGE_OK);
    return false;
}

void styleButton(osgNewWidget::Label* button, const TextStyle& style)
{
    if (!button) return;
    button->setFont(style.fontFile);
    button->setTextColor(style.textColor);
    button->setBgColor(style.backgroundColor);
    if (style.shadow) button->setShadow();
}

void styleTextItem(osgNewWidget::Label* label, const TextStyle& style)
{
    if (!label) return;
    label->setFontSize(style.size);
    label->setFont(style.fontFile);
    label->setTextColor(style.textColor);
    label->setBgColor(style.backgroundColor);
    label->setBorderColor(osg::Vec4f(0.f, 0.f, 0.f, 0.f));
    if (style.shadow) label->setShadow();
}

void styleToolbarButtons(const std::vector<osg::ref_ptr<PRLabel>>& buttons)
{
    GlobalSettings* settings = GlobalSettings::instance;
    if (!settings) return;
    for (int kind = STYLE_HEAD1; kind <= STYLE_LABEL; ++kind)
        if (const TextStyle* style = settings->getStyle(kind))
            if (static_cast<std::size_t>(kind - 1) < buttons.size()) styleButton(buttons[kind - 1].get(), *style);
}

PRLabel* toolbarButton(const std::vector<osg::ref_ptr<PRLabel>>& buttons, const std::string& text)
{
    for (const osg::ref_ptr<PRLabel>& button : buttons)
        if (button->getText() == text) return button.get();
    return nullptr;
}
