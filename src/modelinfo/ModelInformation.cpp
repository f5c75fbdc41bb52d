#include "modelinfo/ModelInformation.h"

#include "common/PeramSerializers.h"

ModelInformation::ModelInformation() = default;

ModelInformation::ModelInformation(const ModelInformation& other, const osg::CopyOp& copyop)
    : osg::Node(other, copyop),
      _modelName(other._modelName),
      _releaseDateVersion(other._releaseDateVersion),
      _projectDate(other._projectDate),
      _primaryAuthors(other._primaryAuthors),
      _contributors(other._contributors),
      _placeofPublication(other._placeofPublication),
      _accessInformationURL(other._accessInformationURL),
      _brandingOn(other._brandingOn),
      _loopOn(other._loopOn),
      _collisionOn(other._collisionOn),
      _nBarOn(other._nBarOn),
      _eBarOn(other._eBarOn),
      _srCustomized(other._srCustomized),
      _initialMatrix(other._initialMatrix),
      _srSelection(other._srSelection),
      _customizedSRX(other._customizedSRX),
      _customizedSRY(other._customizedSRY),
      _lockCCreator(other._lockCCreator),
      _lockRestrict2Current(other._lockRestrict2Current),
      _fieldView(other._fieldView),
      _eyeHeight(other._eyeHeight),
      _nearClip(other._nearClip),
      _farClip(other._farClip),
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
