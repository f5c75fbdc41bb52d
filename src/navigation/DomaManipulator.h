#pragma once
#include "navigation/AnimVar.h"
#include "navigation/BexaBaseManipulator.h"

/** Drive mode: the left mouse button accelerates forward, the right one backward, the middle
    button or both stop; the pointer's place relative to the window centre steers and tilts.
    Holding Left Shift keeps the direction of travel while the view looks around; releasing it
    blends the travel direction back into the view direction within one second. */
class DomaManipulator : public BexaBaseManipulator
{
public:
    DomaManipulator() = default;

    const char* className() const override { return "Doma"; }

    bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
    void init(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
    void move(double dt, osgGA::GUIActionAdapter& aa) override;

    bool getLookAround() const { return lookAround; }
    const osg::Vec3d& getTravelDirection() const { return travelDirection; }
    const AnimVar<double>& getDirectionBlend() const { return directionBlend; }

protected:
    ~DomaManipulator() override = default;

    bool lookAround = false;
    osg::Vec3d travelDirection{0.0, 0.0, -1.0};
    AnimVar<double> directionBlend{1.0, 1.0};
};
