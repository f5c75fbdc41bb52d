#pragma once
#include <osg/Matrixd>
#include <osg/Vec3f>

#include <wx/dialog.h>

#include <string>

class wxStaticText;

/** The window "Current Coordinate": the camera's eye position at the moment it was made, as
    "x,y,z". A new one for every use of its menu item; OK and the close box hide it. */
class CCoordinateDialog : public wxDialog
{
public:
    CCoordinateDialog();

    /** Writes the eye of the view's camera manipulator into `coordinateText`; nothing without
        a viewer or manipulator. */
    void updateCoordinate();

    /** The eye of a camera-to-world matrix (a manipulator's `getMatrix`): its translation, in
        single precision. */
    static osg::Vec3f eyeOf(const osg::Matrixd& cameraToWorld);
    /** "x,y,z", each with the stream's default float formatting (six significant digits) and
        '.' as the decimal point. */
    static std::string formatEye(const osg::Vec3f& eye);

    wxStaticText* coordinateText = nullptr;
};
