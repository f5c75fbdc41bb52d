#pragma once
#include <osg/Group>
#include <osg/Image>
#include <osg/Matrixd>

class PRCanvas;

/** One camera stop of a narrative: where the camera rests, for how long, and the overlay canvas
    of texts and images shown there (stored as an ordinary child). */
class NarrativeNode : public osg::Group
{
public:
    /** With an overlay canvas for nodes made by the editor; without one for the stored prototype,
        since a stored node brings its own canvas back among its children. */
    explicit NarrativeNode(bool withOverlayCanvas);
    /** The group part by the copy operation and the camera stop; no thumbnail. */
    NarrativeNode(const NarrativeNode& other, const osg::CopyOp& copyop = osg::CopyOp::SHALLOW_COPY);

    osg::Object* cloneType() const override { return new NarrativeNode(false); }
    osg::Object* clone(const osg::CopyOp& copyop) const override { return new NarrativeNode(*this, copyop); }
    bool isSameKindAs(const osg::Object* obj) const override
    {
        return dynamic_cast<const NarrativeNode*>(obj) != nullptr;
    }
    const char* libraryName() const override { return ""; }
    const char* className() const override { return "NarrativeNode"; }

    /** The camera's world matrix at this stop (as a manipulator's getMatrix gives it). */
    const osg::Matrixd& getViewMatrix() const { return _viewMatrix; }
    void setViewMatrix(const osg::Matrixd& matrix) { _viewMatrix = matrix; }
    /** Seconds playback rests here. */
    float getPause() const { return _pause; }
    void setPause(float pause) { _pause = pause; }
    /** Playback stops when it arrives here. */
    bool getStay() const { return _stay; }
    void setStay(bool stay) { _stay = stay; }
    const osg::Image* getThumbnail() const { return _thumbnail.get(); }
    osg::Image* getThumbnail() { return _thumbnail.get(); }
    void setThumbnail(osg::Image* image) { _thumbnail = image; }

    /** The first child named "overlaycanvas" when it is a canvas of ours; later ones are not looked at. */
    PRCanvas* findOverlayCanvas() const;
    /** Names the canvas "overlaycanvas" and adds it as a child. */
    void attachOverlayCanvas(PRCanvas* canvas);

protected:
    ~NarrativeNode() override;

private:
    osg::Matrixd _viewMatrix;
    float _pause = 4.0f;
    bool _stay = false;
    osg::ref_ptr<osg::Image> _thumbnail;
};
