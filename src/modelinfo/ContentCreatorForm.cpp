/*
 * Converts between a ModelInformation record and the plain values of the content creator window:
 * fromRecord decodes each stored field for display and toRecord writes every field back, except
 * that an invalid date or an out-of-range resolution leaves the record's own value.
 */
#include "modelinfo/ContentCreatorForm.h"

#include "common/LeadingNumbers.h"
#include "common/TextDecoding.h"
#include "modelinfo/ProjectDate.h"

// Each entry's position is the index stored as the record's SRSelection, so reordering the entries
// changes which resolution existing files open with.
const char* const ContentCreatorForm::kResolutions[kResolutionCount] = {
    "1024 x 640", "1024 x 768", "1280 x 800", "1280 x 960", "1600 x 1200", "1920 x 1080", "1920 x 1200"};

ContentCreatorForm ContentCreatorForm::fromRecord(const ModelInformation& info, const wxDateTime& today)
{
    using textdecoding::toUtf8FromStored;
    ContentCreatorForm form;
    form.modelName = toUtf8FromStored(info.getModelName());
    form.releaseDateVersion = toUtf8FromStored(info.getReleaseDateVersion());
    form.projectDate = info.getProjectDate().empty() ? today : ProjectDate::parse(info.getProjectDate());
    form.primaryAuthors = toUtf8FromStored(info.getPrimaryAuthors());
    form.contributors = toUtf8FromStored(info.getContributors());
    form.placeOfPublication = toUtf8FromStored(info.getPlaceofPublication());
    form.accessInformation = toUtf8FromStored(info.getAccessInformationURL());
    form.startView = info.getInitialMatrix();
    const int selection = info.getSRSelection();
    // A stored 3 gives 3 ("1280 x 960"); a stored 7 or -2 gives -1, so the choice is not moved.
    form.resolution = selection >= 0 && selection < kResolutionCount ? selection : -1;
    form.branding = info.getBrandingOn();
    form.loop = info.getLoopOn();
    form.collision = info.getCollisionOn();
    form.upperBar = info.getNBarOn();
    form.lowerBar = info.getEBarOn();
    form.custom = info.getSRCustomized();
    // The integers become decimal text for the text controls, and toRecord turns that text back
    // into numbers through readLeadingInt.
    form.widthText = std::to_string(info.getCustomizedSRX());
    form.heightText = std::to_string(info.getCustomizedSRY());
    return form;
}

void ContentCreatorForm::toRecord(ModelInformation& info) const
{
    // Texts go back in UTF-8 as the form holds them, so a record whose texts were read as
    // Windows-1252 is stored as UTF-8 after one write.
    info.setModelName(modelName);
    info.setReleaseDateVersion(releaseDateVersion);
    if (projectDate.IsValid()) info.setProjectDate(ProjectDate::format(projectDate));
    info.setPrimaryAuthors(primaryAuthors);
    info.setContributors(contributors);
    info.setPlaceofPublication(placeOfPublication);
    info.setAccessInformationURL(accessInformation);
    info.setCustomizedSRX(readLeadingInt(widthText));
    info.setCustomizedSRY(readLeadingInt(heightText));
    if (resolution >= 0 && resolution < kResolutionCount) info.setSRSelection(resolution);
    info.setInitialMatrix(startView);
    info.setBrandingOn(branding);
    info.setLoopOn(loop);
    info.setCollisionOn(collision);
    info.setNBarOn(upperBar);
    info.setEBarOn(lowerBar);
    info.setSRCustomized(custom);
}
