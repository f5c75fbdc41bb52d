#include "widgets/WidgetManager.h"

#include "common/NodeMasks.h"
#include "settings/GlobalSettings.h"
#include "widgets/WidgetAnimator.h"

#include <osg/AlphaFunc>
#include <osg/Notify>
#include <osgUtil/CullVisitor>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>
#include <osgUtil/RenderStage>

namespace osgNewWidget
{

namespace
{

bool drawsNothing(const osgUtil::RenderBin& bin)
{
    if (!bin.getStateGraphList().empty() || !bin.getRenderLeafList().empty()) return false;
    for (const auto& child : bin.getRenderBinList())
        if (child.second.valid() && !drawsNothing(*child.second)) return false;
    return true;
}

/** The display clears the depth buffer so that its widgets sort among themselves and never
    behind the model. Most of the time it shows nothing at all (no bar open, no message), and
    then that clear of a whole multisampled depth buffer is the only thing it would cost a
    frame: the clear is dropped for every frame whose cull left the display empty. */
class ClearDepthOnlyWhenDrawing : public osg::NodeCallback
{
public:
    void operator()(osg::Node* node, osg::NodeVisitor* nv) override
    {
        traverse(node, nv);
        osgUtil::CullVisitor* cv = nv ? nv->asCullVisitor() : nullptr;
        osgUtil::RenderBin* bin = cv ? cv->getCurrentRenderBin() : nullptr;
        // The camera's own stage is current while its subgraph is culled; its clear mask is
        // taken from the camera again on every cull.
        osgUtil::RenderStage* stage = bin ? bin->getStage() : nullptr;
        if (!stage || stage->getCamera() != node) return;
        if (drawsNothing(*stage) && stage->getPreRenderList().empty() && stage->getPostRenderList().empty())
            stage->setClearMask(0);
    }
};

} // namespace

WidgetManager* WidgetManager::instance()
{
    // Never released: the view that holds the manager may be torn down after static
    // destructors have run.
    static WidgetManager* s_instance = [] {
        WidgetManager* manager = new WidgetManager;
        manager->ref();
        return manager;
    }();
    return s_instance;
}

WidgetManager::WidgetManager() = default;

void WidgetManager::setup(osgViewer::View* view, int width, int height)
{
    _view = view;

    _hudCamera = new osg::Camera;
    osg::StateSet* state = _hudCamera->getOrCreateStateSet();
    state->setMode(GL_BLEND, osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
    state->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    // Widgets of one canvas share a depth, and a widget draws its background even when that is
    // fully clear: a clear pixel must leave no depth behind, or whatever is drawn after it at that
    // depth (an image under a clear text, the overlay's own background) is hidden by nothing.
    state->setAttributeAndModes(new osg::AlphaFunc(osg::AlphaFunc::GREATER, 0.0f), osg::StateAttribute::ON);

    _hudCamera->setProjectionMatrix(osg::Matrix::ortho2D(0.0, width, 0.0, height));
    _hudCamera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    _hudCamera->setViewMatrix(osg::Matrix::identity());
    // The stencil shares its words with the depth: clearing both is one fill, the depth alone a
    // masked clear of every sample (the text backdrops that use the stencil start from 0 either way).
    _hudCamera->setClearMask(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    _hudCamera->setRenderOrder(osg::Camera::POST_RENDER, 0);
    // The display projects z from -1 to 1 whatever it holds: near and far computed from a
    // display whose widgets all lie at one depth would clip every one of them.
    _hudCamera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    // Its own bit keeps collision and ground rays off the widgets; pointer picking looks here only.
    _hudCamera->setNodeMask(nodemasks::OVERLAY);
    // The display lies over the main camera's view: events stay the main camera's.
    _hudCamera->setAllowEventFocus(false);
    _hudCamera->setCullCallback(new ClearDepthOnlyWhenDrawing);

    if (view) view->addEventHandler(this);

    _rootCanvas = new Canvas(0);
    _rootCanvas->setName("rootcanvas");
    _rootCanvas->setPosition(osg::Vec2f(0.0f, 0.0f));
    _rootCanvas->setSize(osg::Vec2f(static_cast<float>(width), static_cast<float>(height)));
    _hudCamera->addChild(_rootCanvas->getGroup());

    _uiCanvas = new Canvas(0);
    _uiCanvas->setName("uicanvas");
    _uiCanvas->setPosition(osg::Vec2f(0.0f, 0.0f));
    _uiCanvas->setSize(osg::Vec2f(static_cast<float>(width), static_cast<float>(height)));
    _rootCanvas->addWidget(_uiCanvas.get());
    _rootCanvas->setAnchorH(_uiCanvas.get(), ANCHOR_LR);
    _rootCanvas->setAnchorV(_uiCanvas.get(), ANCHOR_BT);
}

bool WidgetManager::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter&)
{
    switch (event.getEventType())
    {
    case osgGA::GUIEventAdapter::PUSH:
    case osgGA::GUIEventAdapter::RELEASE:
    case osgGA::GUIEventAdapter::DOUBLECLICK:
    case osgGA::GUIEventAdapter::DRAG:
    case osgGA::GUIEventAdapter::MOVE: return handlePointer(event);
    case osgGA::GUIEventAdapter::FRAME: handleFrame(event); break;
    case osgGA::GUIEventAdapter::RESIZE: handleResize(event.getWindowWidth(), event.getWindowHeight()); break;
    default: break;
    }
    return false;
}

void WidgetManager::handleFrame(const osgGA::GUIEventAdapter& event)
{
    _previousFrameEvent = _lastFrameEvent;
    _lastFrameEvent = &event;
    if (!_previousFrameEvent) return;
    const float dt = static_cast<float>(_lastFrameEvent->getTime() - _previousFrameEvent->getTime());
    if (dt > 0.0f) WidgetAnimator::instance()->update(dt);
}

void WidgetManager::handleResize(int width, int height)
{
    OSG_INFO << "Resize " << width << " " << height << std::endl;
    if (!_hudCamera || !_rootCanvas) return;
    _hudCamera->setProjectionMatrix(osg::Matrix::ortho2D(0.0, width, 0.0, height));
    _rootCanvas->setSize(osg::Vec2f(static_cast<float>(width), static_cast<float>(height)));
}

Widget* WidgetManager::pick(float x, float y)
{
    if (!_rootCanvas) return nullptr;
    // Only the display's own subgraph: window pixels are its coordinates (orthographic over the
    // window, identity view), and a detailed model never costs a pointer move anything.
    osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector = new osgUtil::LineSegmentIntersector(
        osgUtil::Intersector::MODEL, osg::Vec3d(x, y, 10.0), osg::Vec3d(x, y, -10.0));
    osgUtil::IntersectionVisitor visitor(intersector.get());
    visitor.setTraversalMask(nodemasks::HUD_PICKING);
    _rootCanvas->getGroup()->accept(visitor);

    // Nearest first: a widget with a higher depth step lies nearer.
    for (const auto& hit : intersector->getIntersections())
    {
        // The library puts the drawable itself at the end of the path: the widget is its geode.
        const osg::NodePath& path = hit.nodePath;
        if (path.empty()) continue;
        osg::Node* node = path.back();
        if (node == hit.drawable.get() && path.size() > 1) node = path[path.size() - 2];
        Widget* widget = dynamic_cast<Widget*>(node);
        if (!widget) continue;
        // Parts scrolled outside their canvas are not there for the user.
        Canvas* parent = widget->getParentCanvas();
        if (parent)
        {
            const float left = parent->getParentOffset().x() + parent->getPosition().x();
            const float bottom = parent->getParentOffset().y() + parent->getPosition().y();
            const float right = left + parent->getSize().x();
            const float top = bottom + parent->getSize().y();
            if (x < left || x > right || y < bottom || y > top) continue;
        }
        return widget;
    }
    return nullptr;
}

bool WidgetManager::handlePointer(const osgGA::GUIEventAdapter& event)
{
    // The viewer has already mapped the pointer into the master camera's pixels, y upwards.
    const WidgetEvent widgetEvent{static_cast<int32_t>(event.getEventType()), event.getX(), event.getY()};
    Widget* widget = pick(widgetEvent.x, widgetEvent.y);
    // While an editor listens, a press on its toolbar or on one of its items is the editor's:
    // the navigation mode must not turn or drive with it, nor with the drags and the release that
    // follow it (a modal form the press opens may take the release itself). Decided before the
    // handlers run, since a command may end the editing.
    const bool editors = _listener && widget && widget->getEventHandler() == _listener;
    bool taken = false;
    switch (event.getEventType())
    {
    case osgGA::GUIEventAdapter::PUSH: taken = _pressTaken = editors; break;
    case osgGA::GUIEventAdapter::DOUBLECLICK: taken = _pressTaken = editors || _pressTaken; break;
    case osgGA::GUIEventAdapter::DRAG: taken = _pressTaken; break;
    case osgGA::GUIEventAdapter::RELEASE:
        taken = _pressTaken;
        _pressTaken = false;
        break;
    default: break;
    }
    if (widget && widget->getEventHandler()) widget->getEventHandler()->handleEvent(widget, widgetEvent);
    if (_listener) _listener->handleEvent(nullptr, widgetEvent);
    return taken;
}

void WidgetManager::showMessage(const std::string& text, MessageCorner corner, bool sticky)
{
    _lastMessageText = text;
    _lastMessageCorner = corner;
    _lastMessageSticky = sticky;
    OSG_INFO << "Message: " << text << std::endl;
    // Before set-up there is no display to show it on.
    if (!_uiCanvas) return;

    if (_messageLabel)
    {
        WidgetAnimator::instance()->removeAnimation(_messageLabel.get());
        _uiCanvas->removeWidget(_messageLabel.get());
    }
    osg::ref_ptr<Label> label = _makeMessageLabel ? _makeMessageLabel(text) : nullptr;
    if (!label)
    {
        label = new Label(WIDGET_BACKGROUND | WIDGET_BORDER);
        label->setText(text);
    }
    _messageLabel = label;
    const float tw = label->getTextSize().x();
    label->setSize(osg::Vec2f(tw + 20.0f, 30.0f));
    label->setBorderColor(osg::Vec4f(0.0f, 0.0f, 0.0f, 0.0f));

    const float W = _uiCanvas->getSize().x();
    const float H = _uiCanvas->getSize().y();
    const float nb = GlobalSettings::instance->narrativeBarHeight;
    const float rb = _resourceBarHeight ? _resourceBarHeight() : 0.0f;
    const bool narrativeBar = _narrativeBarShown && _narrativeBarShown();
    const float top = narrativeBar ? H - 40.0f - nb : H - 40.0f;
    osg::Vec2f position(0.0f, 0.0f);
    switch (corner)
    {
    case CORNER_TOP_LEFT: position.set(20.0f, top); break;
    case CORNER_TOP_RIGHT: position.set(W - tw - 40.0f, top); break;
    case CORNER_BOTTOM_LEFT: position.set(20.0f, rb + 20.0f); break;
    case CORNER_BOTTOM_RIGHT: position.set(W - tw - 40.0f, rb + 20.0f); break;
    }
    label->setPosition(position);

    _uiCanvas->addWidget(label.get());
    _uiCanvas->setAnchorH(label.get(), ANCHOR_R);
    _uiCanvas->setAnchorV(label.get(), ANCHOR_T);

    const float start = sticky ? kStickyMessageTime : kMessageFadeStart;
    const float end = sticky ? kStickyMessageTime : kMessageFadeEnd;
    WidgetAnimator::instance()->addAnimation(label.get(), PROP_ALPHA, start, end, 0.0f, this);
}

void WidgetManager::animationFinished(Widget* widget)
{
    if (_uiCanvas) _uiCanvas->removeWidget(widget);
}

} // namespace osgNewWidget
