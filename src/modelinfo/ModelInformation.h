#pragma once
#include <osg/BoundingSphere>
#include <osg/Matrixd>
#include <osg/Node>

#include <string>

/** The record a model carries: its metadata, the viewing defaults applied when it is opened,
    a start screen resolution and the two content locks its author set. A node that draws
    nothing, kept as a direct child of the model root so that the model's file stores it. */
class ModelInformation : public osg::Node
{
public:
    ModelInformation();
    ModelInformation(const ModelInformation& other, const osg::CopyOp& copyop = osg::CopyOp::SHALLOW_COPY);

    osg::Object* cloneType() const override { return new ModelInformation; }
    /** A copy that stays a ModelInformation (the node's own clone would drop the record). */
    osg::Object* clone(const osg::CopyOp& copyop) const override { return new ModelInformation(*this, copyop); }
    bool isSameKindAs(const osg::Object* obj) const override
    {
        return dynamic_cast<const ModelInformation*>(obj) != nullptr;
    }
    /** Empty, so the stored class name is "::ModelInformation". */
    const char* libraryName() const override { return ""; }
    const char* className() const override { return "ModelInformation"; }

    const std::string& getModelName() const { return _modelName; }
    void setModelName(const std::string& value) { _modelName = value; }
    const std::string& getReleaseDateVersion() const { return _releaseDateVersion; }
    void setReleaseDateVersion(const std::string& value) { _releaseDateVersion = value; }
    /** The project date as text ("2026-12-15"); empty until a date was chosen. */
    const std::string& getProjectDate() const { return _projectDate; }
    void setProjectDate(const std::string& value) { _projectDate = value; }
    const std::string& getPrimaryAuthors() const { return _primaryAuthors; }
    void setPrimaryAuthors(const std::string& value) { _primaryAuthors = value; }
    const std::string& getContributors() const { return _contributors; }
    void setContributors(const std::string& value) { _contributors = value; }
    const std::string& getPlaceofPublication() const { return _placeofPublication; }
    void setPlaceofPublication(const std::string& value) { _placeofPublication = value; }
    const std::string& getAccessInformationURL() const { return _accessInformationURL; }
    void setAccessInformationURL(const std::string& value) { _accessInformationURL = value; }

    bool getBrandingOn() const { return _brandingOn; }
    void setBrandingOn(bool value) { _brandingOn = value; }
    bool getLoopOn() const { return _loopOn; }
    void setLoopOn(bool value) { _loopOn = value; }
    bool getCollisionOn() const { return _collisionOn; }
    void setCollisionOn(bool value) { _collisionOn = value; }
    bool getNBarOn() const { return _nBarOn; }
    void setNBarOn(bool value) { _nBarOn = value; }
    bool getEBarOn() const { return _eBarOn; }
    void setEBarOn(bool value) { _eBarOn = value; }
    bool getSRCustomized() const { return _srCustomized; }
    void setSRCustomized(bool value) { _srCustomized = value; }

    /** The start view (camera to world); identity means none. */
    const osg::Matrixd& getInitialMatrix() const { return _initialMatrix; }
    void setInitialMatrix(const osg::Matrixd& value) { _initialMatrix = value; }

    int getSRSelection() const { return _srSelection; }
    void setSRSelection(int value) { _srSelection = value; }
    /** The start resolution entry for a list of `count` entries: the stored selection when it
        lies in the list, else the first entry (a file may hold any number). */
    int getSRSelectionWithin(int count) const { return _srSelection >= 0 && _srSelection < count ? _srSelection : 0; }
    int getCustomizedSRX() const { return _customizedSRX; }
    void setCustomizedSRX(int value) { _customizedSRX = value; }
    int getCustomizedSRY() const { return _customizedSRY; }
    void setCustomizedSRY(int value) { _customizedSRY = value; }

    bool getLockCCreator() const { return _lockCCreator; }
    void setLockCCreator(bool value) { _lockCCreator = value; }
    bool getLockRestrict2Current() const { return _lockRestrict2Current; }
    void setLockRestrict2Current(bool value) { _lockRestrict2Current = value; }

    float getFieldView() const { return _fieldView; }
    void setFieldView(float value) { _fieldView = value; }
    float getEyeHeight() const { return _eyeHeight; }
    void setEyeHeight(float value) { _eyeHeight = value; }
    float getNearClip() const { return _nearClip; }
    void setNearClip(float value) { _nearClip = value; }
    float getFarClip() const { return _farClip; }
    void setFarClip(float value) { _farClip = value; }
    /** Near and far planes that show the whole of a model of this bound from its home view
        (the bound's centre, seen from where the sphere just fills the height of this record's
        field of view); a plane that already does keeps its value. An empty or invalid bound
        changes nothing. */
    void fitClipPlanesTo(const osg::BoundingSphere& bound);

    float getFlightAccFactor() const { return _flightAccFactor; }
    void setFlightAccFactor(float value) { _flightAccFactor = value; }

protected:
    ~ModelInformation() override;

private:
    std::string _modelName;
    std::string _releaseDateVersion;
    std::string _projectDate;
    std::string _primaryAuthors;
    std::string _contributors;
    std::string _placeofPublication;
    std::string _accessInformationURL;
    bool _brandingOn = true;
    bool _loopOn = true;
    bool _collisionOn = true;
    bool _nBarOn = true;
    bool _eBarOn = true;
    bool _srCustomized = false;
    osg::Matrixd _initialMatrix;
    int _srSelection = 0;
    int _customizedSRX = 0;
    int _customizedSRY = 0;
    bool _lockCCreator = false;
    bool _lockRestrict2Current = false;
    float _fieldView = 55.0f;
    float _eyeHeight = 1.5f;
    float _nearClip = 1.0f;
    float _farClip = 5000.0f;
    float _flightAccFactor = 6.0f;
};
