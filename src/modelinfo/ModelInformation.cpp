#include "modelinfo/ModelInformation.h"

#include "common/PeramSerializers.h"

#include <algorithm>
#include <cmath>

ModelInformation::ModelInformation() = default;

void ModelInformation::fitClipPlanesTo(const osg::BoundingSphere& bound)
{
    const double radius = bound.radius();
    const osg::Vec3d centre = bound.center();
    if (!bound.valid() || !std::isfinite(radius) || !(radius > 0.0) || !centre.valid()) return;
    const double halfAngle = osg::DegreesToRadians(static_cast<double>(_fieldView)) / 2.0;
    if (!(halfAngle > 0.0 && halfAngle < osg::PI_2)) return;
    const double distance = radius / std::sin(halfAngle);
    // Half the way to the nearest point and twice the way to the farthest leave room to move
    // about the model; planes farther apart than the model needs would only cost depth
    // precision, so the usual values stay wherever they already fit.
    const double nearClip = std::min(static_cast<double>(_nearClip), (distance - radius) / 2.0);
    const double farClip = std::max(static_cast<double>(_farClip), (distance + radius) * 2.0);
    if (!(nearClip > 0.0) || !std::isfinite(farClip)) return;
    _nearClip = static_cast<float>(nearClip);
    _farClip = static_cast<float>(farClip);
}

ModelInformation::ModelInformation(const ModelInformation& other, const osg::CopyOp& copyop)
    : osg::Node(other, copyop), _modelName(other._modelName), _releaseDateVersion(other._releaseDateVersion),
      _projectDate(other._projectDate), _primaryAuthors(other._primaryAuthors), _contributors(other._contributors),
      _placeofPublication(other._placeofPublication), _accessInformationURL(other._accessInformationURL),
      _brandingOn(other._brandingOn), _loopOn(other._loopOn), _collisionOn(other._collisionOn), _nBarOn(other._nBarOn),
      _eBarOn(other._eBarOn), _srCustomized(other._srCustomized), _initialMatrix(other._initialMatrix),
      _srSelection(other._srSelection), _customizedSRX(other._customizedSRX), _customizedSRY(other._customizedSRY),
      _lockCCreator(other._lockCCreator), _lockRestrict2Current(other._lockRestrict2Current),
      _fieldView(other._fieldView), _eyeHeight(other._eyeHeight), _nearClip(other._nearClip), _farClip(other._farClip),
      _flightAccFactor(other._flightAccFactor)
{
}

ModelInformation::~ModelInformation() = default;

// The stream order differs from the field order: the matrix comes before the switches. The
// stream defaults equal the construction values throughout, so that no stored value is lost
// on a round trip through either stream.
REGISTER_OBJECT_WRAPPER(ModelInformation, new ModelInformation, ::ModelInformation,
                        "osg::Object osg::Node ::ModelInformation")
{
    PERAM_ADD_STRING_SERIALIZER(ModelName, "");
    PERAM_ADD_STRING_SERIALIZER(ReleaseDateVersion, "");
    PERAM_ADD_STRING_SERIALIZER(ProjectDate, "");
    PERAM_ADD_STRING_SERIALIZER(PrimaryAuthors, "");
    PERAM_ADD_STRING_SERIALIZER(Contributors, "");
    PERAM_ADD_STRING_SERIALIZER(PlaceofPublication, "");
    PERAM_ADD_STRING_SERIALIZER(AccessInformationURL, "");
    PERAM_ADD_MATRIXD_SERIALIZER(InitialMatrix, osg::Matrixd());
    PERAM_ADD_BOOL_SERIALIZER(BrandingOn, true);
    PERAM_ADD_BOOL_SERIALIZER(LoopOn, true);
    PERAM_ADD_BOOL_SERIALIZER(CollisionOn, true);
    PERAM_ADD_BOOL_SERIALIZER(NBarOn, true);
    PERAM_ADD_BOOL_SERIALIZER(EBarOn, true);
    PERAM_ADD_BOOL_SERIALIZER(SRCustomized, false);
    PERAM_ADD_INT_SERIALIZER(SRSelection, 0);
    PERAM_ADD_INT_SERIALIZER(CustomizedSRX, 0);
    PERAM_ADD_INT_SERIALIZER(CustomizedSRY, 0);
    PERAM_ADD_BOOL_SERIALIZER(LockCCreator, false);
    PERAM_ADD_BOOL_SERIALIZER(LockRestrict2Current, false);
    PERAM_ADD_FLOAT_SERIALIZER(FieldView, 55.0f);
    PERAM_ADD_FLOAT_SERIALIZER(EyeHeight, 1.5f);
    PERAM_ADD_FLOAT_SERIALIZER(NearClip, 1.0f);
    PERAM_ADD_FLOAT_SERIALIZER(FarClip, 5000.0f);
    PERAM_ADD_FLOAT_SERIALIZER(FlightAccFactor, 6.0f);
}
