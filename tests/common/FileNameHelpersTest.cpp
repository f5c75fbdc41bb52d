/*
 * Table cases check that ensureExtension adds ".peram" only when the part after the last '/' has
 * no extension, and that getLowerCaseExtension returns that extension lower-cased or empty.
 * Windows paths and names with dots in folder names are included. A separate test checks the GTK
 * form of file-dialog patterns.
 */
#include "common/FileNameHelpers.h"
#include "common/GenericFileDialog.h"

#include <gtest/gtest.h>

struct ExtensionCase
{
    const char* path;
    const char* ensured;
    // Expected extension, lower-cased, or empty when there is none.
    const char* lowerExtension;
};

class ExtensionTest : public testing::TestWithParam<ExtensionCase>
{};

TEST_P(ExtensionTest, EnsureAndLowerCase)
{
    const ExtensionCase& c = GetParam();
    EXPECT_EQ(ensureExtension(c.path, "peram"), c.ensured);
    EXPECT_EQ(getLowerCaseExtension(c.path), c.lowerExtension);
}

// "/data/model." keeps its trailing dot and gets no ".peram", yet its extension is empty. In
// "dir/x.y\\z" the backslash lies after the last '/', so the extension is "y\\z".
INSTANTIATE_TEST_SUITE_P(Paths, ExtensionTest,
                         testing::Values(ExtensionCase{"C:\\models\\house", "C:\\models\\house.peram", ""},
                                         ExtensionCase{"C:\\models.old\\house", "C:\\models.old\\house.peram", ""},
                                         ExtensionCase{"house.osg", "house.osg", "osg"},
                                         ExtensionCase{"Model.PERAM", "Model.PERAM", "peram"},
                                         ExtensionCase{"/data.old/model", "/data.old/model.peram", ""},
                                         ExtensionCase{"/data/model.", "/data/model.", ""},
                                         ExtensionCase{"/data/archive.tar.OSGT", "/data/archive.tar.OSGT", "osgt"},
                                         // A path mixing both separators is cut at its last '/'.
                                         ExtensionCase{"a.b/c\\d", "a.b/c\\d.peram", ""},
                                         ExtensionCase{"dir/x.y\\z", "dir/x.y\\z", "y\\z"},
                                         ExtensionCase{"", ".peram", ""}));

TEST(WildcardTest, GtkPatternsGainUpperCaseAndAllFilesMatchesEverything)
{
    // Each extension pattern gains its upper-case form, and "*.*" becomes "*". The second case
    // shows this for a list of two patterns.
    EXPECT_EQ(GenericFileDialog::adaptWildcard("Peram files (*.peram)|*.peram|All files (*.*)|*.*"),
              "Peram files (*.peram)|*.peram;*.PERAM|All files (*.*)|*");
    EXPECT_EQ(GenericFileDialog::adaptWildcard("(*.peram; *.flt)|*.peram;*.flt|All files (*.*)|*.*"),
              "(*.peram; *.flt)|*.peram;*.PERAM;*.flt;*.FLT|All files (*.*)|*");
}
