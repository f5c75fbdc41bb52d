/*
 * Holds the single shared settings record and the rules its setters keep. The constructor fills
 * the text styles and the font and size tables, and simple values are checked and stored in
 * fields. The field of view and clip planes are not stored here: they are read from the main
 * camera's projection and sent to whatever ViewSettingsTarget the installed query returns. They
 * therefore work only after setViewTargetQuery and while a camera with a perspective projection
 * exists.
 */
#include "settings/GlobalSettings.h"

#include <osg/Camera>
#include <osg/Matrixd>

#include <cmath>

namespace
{
// The record lives in static storage so that the public pointer is a constant: code that
// runs during static initialisation elsewhere never sees it null.
GlobalSettings s_settings;
// Constant-initialised, so that an installation during static initialisation elsewhere stays.
GlobalSettings::ViewTargetQuery s_viewTargetQuery = nullptr;

// Fills a style with its colours in both forms the record keeps, float vectors and separate
// integer channels with opacities; callers pass matching values, such as 1,0,0,1 with 255,0,0.
TextStyle makeStyle(const char* file, int index, int size, const osg::Vec4f& text, const osg::Vec4f& background, int tr,
                    int tg, int tb, int to, int br, int bg, int bb, int bo, bool shadow)
{
    TextStyle style;
    style.fontFile = file;
    style.fontIndex = index;
    style.size = size;
    style.textColor = text;
    style.backgroundColor = background;
    style.textRed = tr;
    style.textGreen = tg;
    style.textBlue = tb;
    style.textOpacity = to;
    style.backgroundRed = br;
    style.backgroundGreen = bg;
    style.backgroundBlue = bb;
    style.backgroundOpacity = bo;
    style.shadow = shadow;
    return style;
}

// Each row is a file name, then a display name. A style's fontIndex is a row here; the
// constructor's styles use row 0 for arial.ttf and row 1 for arialbd.ttf, and these must stay in
// step with their file names.
const char* const kFonts[GlobalSettings::kFontCount][2] = {
    {"arial.ttf", "Arial"},
    {"arialbd.ttf", "Arial Bold"},
    {"ariali.ttf", "Arial Italic"},
    {"arialbi.ttf", "Arial Italic Bold"},
    {"arialn.ttf", "Arial Narrow"},
    {"arialnb.ttf", "Arial Narrow Bold"},
    {"arialni.ttf", "Arial Narrow Italic"},
    {"arialnbi.ttf", "Arial Narrow Italic Bold"},
    {"gothic.ttf", "Century Gothic"},
    {"gothicb.ttf", "Century Gothic Bold"},
    {"gothici.ttf", "Century Gothic Italic"},
    {"gothicbi.ttf", "Century Gothic Italic Bold"},
    {"comic.ttf", "Comic Sans"},
    {"comicbd.ttf", "Comic Sans Bold"},
    {"framd.ttf", "Franklin Gothic"},
    {"frahv.ttf", "Franklin Gothic Bold"},
    {"framdit.ttf", "Franklin Gothic Italic"},
    {"frahvit.ttf", "Franklin Gothic Italic Bold"},
    {"georgia.ttf", "Georgia"},
    {"georgiab.ttf", "Georgia Bold"},
    {"georgiai.ttf", "Georgia Italic"},
    {"georgiaz.ttf", "Georgia Italic Bold"},
    {"pala.ttf", "Palatino"},
    {"palab.ttf", "Palatino Bold"},
    {"palai.ttf", "Palatino Italic"},
    {"palabi.ttf", "Palatino Italic Bold"},
    {"times.ttf", "Times New Roman"},
    {"timesbd.ttf", "Times New Roman Bold"},
    {"timesi.ttf", "Times New Roman Italic"},
    {"timesbi.ttf", "Times New Roman Italic Bold"},
    {"trebuc.ttf", "Trebuchet"},
    {"trebucbd.ttf", "Trebuchet Bold"},
    {"trebucit.ttf", "Trebuchet Italic"},
    {"trebucbi.ttf", "Trebuchet Italic Bold"},
    {"verdana.ttf", "Verdana"},
    {"verdanab.ttf", "Verdana Bold"},
    {"verdanai.ttf", "Verdana Italic"},
    {"verdanaz.ttf", "Verdana Italic Bold"},
};

// Point sizes as text, copied into fontSizes in this order.
const char* const kSizes[GlobalSettings::kFontSizeCount] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                                            "20", "22", "24", "26", "28", "36", "48", "72"};

// Asks the installed query on each call, so a target that changes or goes away is followed; null
// when no query is installed.
ViewSettingsTarget* viewTarget() { return s_viewTargetQuery ? s_viewTargetQuery() : nullptr; }

// Reads the projection only when there is a viewer to read it from.
osg::Camera* mainCamera()
{
    ViewSettingsTarget* target = viewTarget();
    return target ? target->getViewCamera() : nullptr;
}

// False without a view target or camera, and also when the projection read fails, as it does for a
// projection that is not a perspective one; the outputs are then not to be used.
bool currentPerspective(double& fov, double& aspect, double& zNear, double& zFar)
{
    osg::Camera* camera = mainCamera();
    return camera && camera->getProjectionMatrixAsPerspective(fov, aspect, zNear, zFar);
}
} // namespace

// Points at the static record; the pointer itself is fixed, while the fields are written at run
// time.
GlobalSettings* const GlobalSettings::instance = &s_settings;

void GlobalSettings::setViewTargetQuery(ViewTargetQuery query) { s_viewTargetQuery = query; }

GlobalSettings::GlobalSettings()
{
    const osg::Vec4f shade(0.0f, 0.0f, 0.0f, 0.6f);
    header1Style = makeStyle("arialbd.ttf", 1, 36, osg::Vec4f(1, 0, 0, 1), shade, 255, 0, 0, 100, 0, 0, 0, 50, true);
    header2Style =
        makeStyle("arialbd.ttf", 1, 30, osg::Vec4f(1, 1, 1, 1), shade, 255, 255, 255, 100, 0, 0, 0, 50, true);
    bodyStyle = makeStyle("arial.ttf", 0, 22, osg::Vec4f(1, 1, 1, 1), shade, 255, 255, 255, 100, 0, 0, 0, 50, true);
    labelStyle = makeStyle("arialbd.ttf", 1, 22, osg::Vec4f(0, 0, 0, 1), osg::Vec4f(1, 1, 1, 0.6f), 0, 0, 0, 100, 255,
                           255, 255, 50, false);
    for (int i = 0; i < kFontCount; ++i)
    {
        fontFiles[i] = kFonts[i][0];
        fontNames[i] = kFonts[i][1];
    }
    for (int i = 0; i < kFontSizeCount; ++i) fontSizes[i] = kSizes[i];
}

bool GlobalSettings::setCollisionFromSelection(int selection)
{
    // Selection 0 turns collision off; 1 or any other number turns it on.
    collisionEnabled = selection != 0;
    return collisionEnabled;
}

bool GlobalSettings::setEyeHeight(double value)
{
    // A height of 0 or less leaves no band to stand in, so the eye would fall through every floor.
    if (!std::isfinite(value) || value <= 0.0) return false;
    eyeHeight = static_cast<float>(value);
    return true;
}

bool GlobalSettings::setFlightAccelerationFactor(double value)
{
    // Zero and negative factors are accepted; only infinities and NaN are refused.
    if (!std::isfinite(value)) return false;
    flightAccelerationFactor = static_cast<float>(value);
    return true;
}

double GlobalSettings::getNearClip() const
{
    double fov = 0, aspect = 0, zNear = 0, zFar = 0;
    // 0 when there is no viewer or no perspective projection to read.
    return currentPerspective(fov, aspect, zNear, zFar) ? zNear : 0.0;
}

double GlobalSettings::getFarClip() const
{
    double fov = 0, aspect = 0, zNear = 0, zFar = 0;
    return currentPerspective(fov, aspect, zNear, zFar) ? zFar : 0.0;
}

double GlobalSettings::getFieldOfView() const
{
    double fov = 0, aspect = 0, zNear = 0, zFar = 0;
    return currentPerspective(fov, aspect, zNear, zFar) ? fov : 0.0;
}

bool GlobalSettings::setNearClip(double value)
{
    double fov, aspect, zNear, zFar;
    // The read supplies the far plane that the new near plane is checked against. Its success also
    // means a view target existed for the call below.
    if (!currentPerspective(fov, aspect, zNear, zFar)) return false;
    if (!clipPlanesUsable(value, zFar)) return false;
    viewTarget()->setNearClip(value);
    return true;
}

bool GlobalSettings::setFarClip(double value)
{
    double fov, aspect, zNear, zFar;
    if (!currentPerspective(fov, aspect, zNear, zFar)) return false;
    // Checked against the near plane in use, so a far plane of 500 with a near plane of 1 is
    // taken, while 0.5 is refused.
    if (!clipPlanesUsable(zNear, value)) return false;
    viewTarget()->setFarClip(value);
    return true;
}

bool GlobalSettings::clipPlanesUsable(double zNear, double zFar)
{
    // The planes read back from the matrix carry rounding; equal planes must still be refused.
    if (!std::isfinite(zNear) || !std::isfinite(zFar) || zNear <= 0.0 || zFar <= zNear * (1.0 + 1e-9)) return false;
    // Example: near 1 and far 1 fail the ratio test above, since 1 is not beyond 1.000000001. Near
    // 0.1 and far 1000 pass it, and must then also survive being built into a 45-degree matrix and
    // read back.
    double fov = 0, aspect = 0, readNear = 0, readFar = 0;
    const osg::Matrixd projection = osg::Matrixd::perspective(45.0, 1.0, zNear, zFar);
    if (!projection.getPerspective(fov, aspect, readNear, readFar)) return false;
    return std::isfinite(readNear) && std::isfinite(readFar) && readNear > 0.0 && readFar > readNear;
}

bool GlobalSettings::setFieldOfView(double value)
{
    double fov, aspect, zNear, zFar;
    if (!currentPerspective(fov, aspect, zNear, zFar)) return false;
    // The read above is needed only to make sure a perspective camera exists; 180 is refused and
    // 179.9 taken.
    if (!std::isfinite(value) || value <= 0.0 || value >= 180.0) return false;
    viewTarget()->setFieldOfView(value);
    return true;
}

void GlobalSettings::setLODScale(double value)
{
    // Without a view target the value is dropped.
    if (ViewSettingsTarget* target = viewTarget()) target->setLODScale(value);
}

TextStyle* GlobalSettings::getStyle(int kind)
{
    switch (kind)
    {
    case STYLE_HEAD1: return &header1Style;
    case STYLE_HEAD2: return &header2Style;
    case STYLE_BODY: return &bodyStyle;
    case STYLE_LABEL: return &labelStyle;
    default: return nullptr;
    }
}

std::string GlobalSettings::fontNameOf(const TextStyle& style) const
{
    // An index outside the table gives an empty name.
    if (style.fontIndex < 0 || style.fontIndex >= kFontCount) return std::string();
    return fontNames[style.fontIndex];
}

void GlobalSettings::setFont(TextStyle& style, int index)
{
    // Indexing past the table would read outside it; an unknown index leaves the style as it is.
    if (index < 0 || index >= kFontCount) return;
    style.fontIndex = index;
    style.fontFile = fontFiles[index];
}
