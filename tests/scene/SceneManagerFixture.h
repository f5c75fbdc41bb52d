#pragma once
// A scene controller with its viewer and scene built and no model, as after a start without
// arguments; its files go to a fresh folder, and its messages to a dialog script.
#include "scene/SceneManager.h"

#include "common/DialogScript.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SceneManagerFixture : public testing::Test
{
protected:
    explicit SceneManagerFixture(const std::string& tag) : _tag(tag) {}

    void SetUp() override
    {
        folder = testpaths::makeTempDir(_tag);
        std::vector<std::string> storage = {"peram"};
        std::vector<char*> argv = {&storage[0][0], nullptr};
        int argc = 1;
        ASSERT_EQ(manager.setUpViewer(argc, argv.data()), 0);
        ASSERT_EQ(manager.initScene(argc, argv.data()), 0);
    }

    std::string file(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
    DialogScript script;
    SceneManager manager;

private:
    std::string _tag;
};
