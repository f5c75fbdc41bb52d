#include "widgets/Label.h"

#include "common/FontLocator.h"
#include "settings/TextStyle.h"

#include <osg/FrameStamp>
#include <osg/NodeVisitor>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace osgNewWidget
{

namespace
{

float roundHalfAway(float v) { return v >= 0.0f ? std::floor(v + 0.5f) : std::ceil(v - 0.5f); }

/** What the size of a line of text depends on, as a label sets it up. */
struct TextMetricsKey
{
    osg::ref_ptr<osgText::Font> font; // held, so that a freed font's address is never taken for another
    float height;
    float aspect;
    unsigned int resolutionWidth;
    unsigned int resolutionHeight;
    int backdrop;
    float backdropHorizontal;
    float backdropVertical;
    int alignment;

    bool operator<(const TextMetricsKey& o) const
    {
        return std::tie(font, height, aspect, resolutionWidth, resolutionHeight, backdrop, backdropHorizontal,
                        backdropVertical, alignment) < std::tie(o.font, o.height, o.aspect, o.resolutionWidth,
                                                                o.resolutionHeight, o.backdrop, o.backdropHorizontal,
                                                                o.backdropVertical, o.alignment);
    }
};

/** The size of 90 letters "a" set up like `like`. Laying out that line is most of what a new
    label cost (bars build hundreds of labels in one font and size), so each set-up is laid out
    once, on a text of its own, and remembered. */
osg::Vec2f measuredLineSize(const osgText::Text& like)
{
    TextMetricsKey key{const_cast<osgText::Font*>(like.getFont()),
                       like.getCharacterHeight(),
                       like.getCharacterAspectRatio(),
                       like.getFontWidth(),
                       like.getFontHeight(),
                       static_cast<int>(like.getBackdropType()),
                       like.getBackdropHorizontalOffset(),
                       like.getBackdropVerticalOffset(),
                       static_cast<int>(like.getAlignment())};
    static std::mutex mutex;
    static std::map<TextMetricsKey, osg::Vec2f> sizes;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = sizes.find(key);
    if (found != sizes.end()) return found->second;

    osg::ref_ptr<osgText::Text> line = new osgText::Text;
    line->setFont(key.font);
    line->setCharacterSize(key.height, key.aspect);
    line->setFontResolution(key.resolutionWidth, key.resolutionHeight);
    line->setBackdropType(like.getBackdropType());
    line->setBackdropOffset(key.backdropHorizontal, key.backdropVertical);
    line->setAlignment(like.getAlignment());
    line->setText(std::string(90, 'a'), osgText::String::ENCODING_UTF8);
    const osg::BoundingBox& box = line->getBoundingBox();
    const osg::Vec2f size =
        box.valid() ? osg::Vec2f(box.xMax() - box.xMin(), box.yMax() - box.yMin()) : osg::Vec2f(0.0f, 0.0f);
    sizes.emplace(key, size);
    return size;
}

} // namespace

Label::Label(int flags) : Widget(flags)
{
    setText(std::string());
    measure();
}

Label::Label(const Label& other, const osg::CopyOp& copyop)
    : Widget(other, copyop), _text(other._text), _textBaseAlpha(other._textBaseAlpha)
{
    if (!_text) setText(std::string());
    measure();
}

void Label::measure()
{
    if (!_text) return;
    const osg::Vec2f size = measuredLineSize(*_text);
    _averageCharWidth = size.x() / 100.0f;
    _charHeight = size.y();
}

void Label::setText(const std::string& text)
{
    if (_text) { _text->setText(text, osgText::String::ENCODING_UTF8); }
    else
    {
        _text = new osgText::Text;
        _text->setText(text, osgText::String::ENCODING_UTF8);
        _text->setAlignment(osgText::Text::LEFT_BOTTOM);
        _text->setDataVariance(osg::Object::DYNAMIC);
        // The display orders its widgets by drawing them back to front; the library's second pass
        // of every text, which writes its depth, would double the draws of a strip of labels.
        _text->setEnableDepthWrites(false);
        addDrawable(_text.get());
    }
    updateTextPosition();
}

std::string Label::getText() const
{
    if (!_text) return std::string();
    return _text->getText().createUTF8EncodedString();
}

void Label::setFont(const std::string& file)
{
    if (!_text) return;
    _text->setFont(FontLocator::instance()->readFont(file));
    measure();
    updateTextPosition();
}

void Label::setFontSize(int size)
{
    if (!_text) return;
    _text->setCharacterSize(static_cast<float>(size));
    _text->setFontResolution(size, size);
    measure();
    updateTextPosition();
}

void Label::setTextColor(const osg::Vec4f& color)
{
    if (!_text) return;
    _text->setColor(color);
    _textBaseAlpha = color.a();
}

void Label::setShadow()
{
    if (!_text) return;
    _text->setBackdropType(osgText::Text::DROP_SHADOW_BOTTOM_RIGHT);
    _text->setBackdropColor(osg::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    _text->setBackdropImplementation(osgText::Text::STENCIL_BUFFER);
    _text->setBackdropOffset(0.1f);
}

osg::Vec2f Label::getTextSize() const
{
    if (!_text) return osg::Vec2f(0.0f, 0.0f);
    // An empty text has an inverted box (about -6.8e38 wide): no layout may see that.
    if (_text->getText().empty()) return osg::Vec2f(0.0f, 0.0f);
    const osg::BoundingBox& box = _text->getBoundingBox();
    if (!box.valid()) return osg::Vec2f(0.0f, 0.0f);
    return osg::Vec2f(box.xMax() - box.xMin(), box.yMax() - box.yMin());
}

void Label::updateTextPosition()
{
    if (!_text) return;
    const osg::Vec2f textSize = getTextSize();
    const float x = roundHalfAway((_size.x() - textSize.x()) * 0.5f + _position.x()) + _parentOffset.x();
    const float y = roundHalfAway((_size.y() - textSize.y()) * 0.5f + _position.y()) + _parentOffset.y();
    _text->setPosition(osg::Vec3(x, y, (_zOffset + 1) * 0.01f));
}

void Label::updateTextAlpha()
{
    if (!_text) return;
    osg::Vec4 color = _text->getColor();
    color.a() = _textBaseAlpha * _alpha;
    _text->setColor(color);
    osg::Vec4 backdrop = _text->getBackdropColor();
    backdrop.a() = _textBaseAlpha * _alpha;
    _text->setBackdropColor(backdrop);
}

void Label::setPosition(const osg::Vec2f& position)
{
    Widget::setPosition(position);
    updateTextPosition();
}

void Label::setSize(const osg::Vec2f& size)
{
    Widget::setSize(size);
    updateTextPosition();
}

void Label::setAlpha(float alpha)
{
    Widget::setAlpha(alpha);
    updateTextAlpha();
}

void Label::setZOffset(int zOffset)
{
    Widget::setZOffset(zOffset);
    if (!_text) return;
    osg::Vec3 position = _text->getPosition();
    position.z() = (zOffset + 1) * 0.01f;
    _text->setPosition(position);
}

void Label::traverse(osg::NodeVisitor& nv)
{
    const osg::FrameStamp* frameStamp = nv.getFrameStamp();
    if (!_text || nv.getVisitorType() != osg::NodeVisitor::CULL_VISITOR || !frameStamp ||
        frameStamp->getFrameNumber() != _textBatchedFrame)
    {
        Widget::traverse(nv);
        return;
    }
    for (unsigned int i = 0; i < getNumChildren(); ++i)
        if (getChild(i) != _text.get() && !leftOutOfCull(*getChild(i), nv)) getChild(i)->accept(nv);
}

const osgText::Text* Label::getStoredText() const
{
    const_cast<Label*>(this)->setAlpha(1.0f);
    return _text.get();
}

void Label::setTextObject(osgText::Text* text)
{
    // A stored size past the largest an overlay text may have is drawn at that largest size: the
    // font library renders nothing larger, and says so on every load.
    if (text)
    {
        const float limit = static_cast<float>(kMaxTextSize);
        if (!(text->getCharacterHeight() <= limit)) text->setCharacterSize(limit, text->getCharacterAspectRatio());
        const unsigned int most = static_cast<unsigned int>(kMaxTextSize);
        if (text->getFontWidth() > most || text->getFontHeight() > most)
            text->setFontResolution(std::min(text->getFontWidth(), most), std::min(text->getFontHeight(), most));
    }
    // The stored text comes with the stored drawables; the empty one this label was made with
    // goes, or every save and read would add one more text to the file.
    if (_text && _text != text) removeDrawable(_text.get());
    _text = text;
    _textBaseAlpha = text ? text->getColor().a() : 1.0f;
}

} // namespace osgNewWidget
