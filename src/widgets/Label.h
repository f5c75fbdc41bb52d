#pragma once

#include "widgets/Widget.h"

#include <osgText/Text>

#include <string>

namespace osgNewWidget
{

/**
 * A widget with one line (or several) of text centred in its rectangle.
 *
 * Text is UTF-8 both ways. The label measures its font once per font and size change
 * (the width of 90 letters "a"), so that callers can turn a width in pixels into a number of
 * characters for word wrapping.
 */
class Label : public Widget
{
public:
    explicit Label(int flags = 0);
    /** A copy that shares the source's text object. */
    Label(const Label& other, const osg::CopyOp& copyop = osg::CopyOp::SHALLOW_COPY);

    osg::Object* cloneType() const override { return new Label(0); }
    osg::Object* clone(const osg::CopyOp& copyop) const override { return new Label(*this, copyop); }
    bool isSameKindAs(const osg::Object* obj) const override { return dynamic_cast<const Label*>(obj) != nullptr; }
    const char* className() const override { return "Label"; }

    void setPosition(const osg::Vec2f& position) override;
    void setSize(const osg::Vec2f& size) override;
    void setAlpha(float alpha) override;
    void setZOffset(int zOffset) override;

    /** Sets the text (UTF-8); creates the text drawable on first use. */
    virtual void setText(const std::string& text);
    /** The text as UTF-8; "" without a text drawable. */
    std::string getText() const;

    /** Draws with the font of that file name (Windows names such as "arialbd.ttf" are found
        by the font locator) and measures again. */
    void setFont(const std::string& file);
    /** Character size and glyph resolution in pixels; measures again. */
    void setFontSize(int size);
    /** Text colour as given; its alpha is the base of later fades. */
    void setTextColor(const osg::Vec4f& color);
    /** A drop shadow at the bottom right. */
    void setShadow();

    /** Width and height of the drawn text; (0, 0) for an empty text or without a text. */
    osg::Vec2f getTextSize() const;

    /** Width of 90 letters "a" divided by 100 (not 90: callers count on the margin). */
    float getAverageCharWidth() const { return _averageCharWidth; }
    float getCharHeight() const { return _charHeight; }
    float getTextBaseAlpha() const { return _textBaseAlpha; }

    osgText::Text* getTextObject() { return _text.get(); }
    /** Stored form: the getter brings the label to alpha 1 first; the setter adopts the text
        and its colour's alpha, and drops the text drawable the label had before. */
    const osgText::Text* getStoredText() const;
    void setTextObject(osgText::Text* text);

    /** The canvas's text batch draws this label's text in the cull of frame `frame`: the
        label's own cull of that frame leaves the text out. */
    void setTextBatchedFrame(unsigned int frame) { _textBatchedFrame = frame; }

    void traverse(osg::NodeVisitor& nv) override;

protected:
    ~Label() override = default;

    /** Centres the text in the rectangle on whole pixels, one depth step in front. */
    void updateTextPosition();
    void updateTextAlpha();
    /** Measures the average character width and height in the current font and size. */
    void measure();

    osg::ref_ptr<osgText::Text> _text;
    float _averageCharWidth = 0.0f;
    float _charHeight = 0.0f;
    float _textBaseAlpha = 1.0f;
    unsigned int _textBatchedFrame = ~0u;
};

} // namespace osgNewWidget
