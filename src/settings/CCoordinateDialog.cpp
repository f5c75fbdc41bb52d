/*
 * Shows the camera's eye position as text. The constructor lays out a label, a value text and OK.
 * updateCoordinate reads the manipulator of the viewer's static instance, takes the translation of
 * its matrix through eyeOf, formats it with formatEye and refits the window to the longer text.
 */
#include "settings/CCoordinateDialog.h"

#include "common/Utf8.h"
#include "scene/BexaViewer.h"

#include <osgGA/CameraManipulator>
#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <locale>
#include <sstream>

CCoordinateDialog::CCoordinateDialog()
{
    if (!Create(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "Current Coordinate", wxDefaultPosition,
                wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP))
        return;
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* labelBox = new wxBoxSizer(wxHORIZONTAL);
    labelBox->Add(new wxStaticText(this, wxID_ANY, "Current Coordinate is: "), 0, wxALL, 10);
    row->Add(labelBox, 5, wxEXPAND | wxALL, 10);
    wxBoxSizer* valueBox = new wxBoxSizer(wxHORIZONTAL);
    // Placeholder until updateCoordinate runs; it is kept in the field so that method can rewrite
    // it.
    coordinateText = new wxStaticText(this, wxID_ANY, " x, y, z");
    valueBox->Add(coordinateText, 0, wxALL, 10);
    row->Add(valueBox, 8, wxEXPAND | wxALL, 10);
    row->Add(CreateStdDialogButtonSizer(wxOK), 0, wxALL, 10);
    SetSizerAndFit(row);
}

osg::Vec3f CCoordinateDialog::eyeOf(const osg::Matrixd& cameraToWorld) { return osg::Vec3f(cameraToWorld.getTrans()); }

std::string CCoordinateDialog::formatEye(const osg::Vec3f& eye)
{
    std::ostringstream out;
    // The classic locale keeps '.' as the decimal point whatever the user's locale; an eye at
    // (1.5, -2, 1234.5678) reads "1.5,-2,1234.57".
    out.imbue(std::locale::classic());
    out << eye.x() << ',' << eye.y() << ',' << eye.z();
    return out.str();
}

void CCoordinateDialog::updateCoordinate()
{
    // Null when Create failed and the constructor returned early.
    if (!coordinateText) return;
    BexaViewer* viewer = BexaViewer::instance;
    osgGA::CameraManipulator* manipulator = viewer ? viewer->getCameraManipulator() : nullptr;
    if (!manipulator) return;
    coordinateText->SetLabelText(toWx(formatEye(eyeOf(manipulator->getMatrix()))));
    // The position is longer than the placeholder the window was fitted to.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
}
