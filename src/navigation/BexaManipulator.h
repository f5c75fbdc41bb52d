#pragma once
#include "navigation/AnimVar.h"
#include "navigation/BexaBaseManipulator.h"

/** First-person mode: 'w', 's', 'a', 'd' walk at a slow or fast top speed ('r' toggles), the
    pointer's offset from the window centre turns and tilts the view, and the pointer goes
    back to the centre after every offset. Speeds and angles follow their targets smoothly. */
class BexaManipulator : public BexaBaseManipulator
{
public:
    BexaManipulator() = default;

    const char* className() const override { return "Bexa"; }

    bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
    void setByMatrix(const osg::Matrixd& matrix) override;
    void home(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
    void init(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
    void move(double dt, osgGA::GUIActionAdapter& aa) override;

    bool getFastMode() const { return fastMode; }
    /** The top speed in use. */
    double getTopSpeed() const { return fastMode ? fastSpeed : slowSpeed; }
    const AnimVar<double>& getForwardSpeedAnim() const { return forwardSpeedAnim; }
    const AnimVar<double>& getStrafeSpeedAnim() const { return strafeSpeedAnim; }
    const AnimVar<double>& getPitchAnim() const { return pitchAnim; }
    const AnimVar<double>& getHeadingAnim() const { return headingAnim; }
    int getPointerReferenceX() const { return pointerReferenceX; }
    int getPointerReferenceY() const { return pointerReferenceY; }

protected:
    ~BexaManipulator() override = default;

    /** Makes the middle of the input range the pointer reference and warps the pointer there. */
    void centerPointer(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa);
    void setSpeedRates();
    void clampAnimAngles();

    bool moveForward = false;
    bool moveLeft = false;
    bool moveBack = false;
    bool moveRight = false;
    bool fastMode = false;
    double slowSpeed = 4.0;
    double fastSpeed = 16.0;
    int pointerReferenceX = 0;
    int pointerReferenceY = 0;
    AnimVar<double> forwardSpeedAnim{0.0, 1.0};
    AnimVar<double> strafeSpeedAnim{0.0, 1.0};
    AnimVar<double> pitchAnim{0.0, 0.5};
    AnimVar<double> headingAnim{0.0, 0.5};

private:
    // The window reports the warped pointer through its own rounding (and a flipped y axis),
    // which can land a pixel away from the requested centre; measured from the centre, every
    // step would then see a one-pixel offset and the view would drift. So after a warp the
    // first pointer event that happened after it becomes the reference instead.
    bool awaitingWarpedPointer = false;
    double warpTime = 0.0;
};
