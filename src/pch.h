#pragma once
// Heavy third-party headers, compiled once for every folder library.
#include <osg/Group>
#include <osg/Node>
#include <osg/Notify>
#include <osg/ref_ptr>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <osgDB/WriteFile>
#include <osgGA/GUIEventAdapter>
#include <osgViewer/Viewer>
#include <wx/wx.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
